// The window-button layout: GNOME's "button-layout" text parsed into left and right lists.

export type WindowButton = 'minimize' | 'maximize' | 'close';
export interface ButtonLayout {
  left: WindowButton[];
  right: WindowButton[];
}

export const DEFAULT_LAYOUT: ButtonLayout = { left: [], right: ['minimize', 'maximize', 'close'] };

const KNOWN = new Set<string>(['minimize', 'maximize', 'close']);

function side(text: string | undefined): WindowButton[] {
  if (text === undefined) return [];
  return text
    .split(',')
    .map((item) => item.trim())
    .filter((item): item is WindowButton => KNOWN.has(item));
}

/** "appmenu:minimize,maximize,close" gives left [] and right the three; text after a second colon is ignored. */
export function parseLayout(text: string): ButtonLayout {
  const parts = text.split(':');
  return { left: side(parts[0]), right: side(parts.length > 1 ? parts[1] : undefined) };
}
