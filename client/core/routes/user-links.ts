// Links inside user content (Markdown in messages, tasks and reports). Only a few schemes survive,
// and clicking one never moves the page itself.

const openSchemes = ['http:', 'https:', 'mailto:'];
const filePattern = /^dovrel-file:([0-9A-Fa-f-]{36})$/;

function opensOutside(address: string): boolean {
  const lower = address.toLowerCase();
  return openSchemes.some((scheme) => lower.startsWith(scheme));
}

/** The stored-file id of a "dovrel-file:" address, or null. */
export function fileIdOf(address: string): string | null {
  return filePattern.exec(address)?.[1] ?? null;
}

/**
 * The address a link in user content keeps: "http:", "https:" and "mailto:" addresses, and inside a
 * project a "dovrel-file:" address with a 36-character file id; everything else becomes "".
 */
export function keptAddress(address: string, inProject: boolean): string {
  if (opensOutside(address)) return address;
  if (inProject && fileIdOf(address)) return address;
  return '';
}

/** The width asked for by an image's title: a whole number of pixels, or undefined. */
export function imageWidth(title: string | null | undefined): number | undefined {
  if (!title || !/^\d+$/.test(title.trim())) return undefined;
  const width = Number(title.trim());
  return width > 0 ? width : undefined;
}

export interface UserLinkClick {
  preventDefault(): void;
}

/**
 * Opens a link from user content: outside addresses in a new window without opener or referrer;
 * anything else does nothing. The page itself never navigates.
 */
export function openUserLink(event: UserLinkClick, address: string, open: typeof window.open = window.open.bind(window)): void {
  event.preventDefault();
  if (!opensOutside(address)) return;
  open(address, '_blank', 'noopener,noreferrer');
}
