// Global keyboard shortcuts: which action a key press asks for, and the "G then a letter" sequence.

export type ShortcutAction =
  | { kind: 'palette' }
  | { kind: 'switcher' }
  | { kind: 'invite' }
  | { kind: 'panel' }
  | { kind: 'settings' }
  | { kind: 'workspace'; index: number }
  | { kind: 'shortcuts' }
  | { kind: 'go'; place: 'inbox' | 'discuss' | 'tasks' | 'history' }
  | { kind: 'new-task' };

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  repeat: boolean;
}

export interface KeyContext {
  /** Focus is in an input, a text area or an editable element. */
  inField: boolean;
  /** A dialog, menu or popover is open. */
  layerOpen: boolean;
  now: number;
}

export const G_WINDOW_MS = 1500;
const GO_KEYS: Record<string, 'inbox' | 'discuss' | 'tasks' | 'history'> = { i: 'inbox', d: 'discuss', t: 'tasks', h: 'history' };

/** Holds the time of a pending "g"; one per page. */
export class ShortcutReader {
  private gAt: number | null = null;

  read(press: KeyPress, ctx: KeyContext): ShortcutAction | null {
    const mod = press.ctrlKey || press.metaKey;
    if (mod && !press.altKey) {
      const key = press.key.toLowerCase();
      if (key === 'k') return { kind: 'palette' };
      if (key === 'p') return { kind: 'switcher' };
      if (key === 'i') return { kind: 'invite' };
      if (key === 'b') return ctx.inField ? null : { kind: 'panel' };
      if (key === ',') return { kind: 'settings' };
      if (/^[1-9]$/.test(key)) return { kind: 'workspace', index: Number(key) - 1 };
      return null;
    }
    if (mod || press.altKey || press.repeat || ctx.inField || ctx.layerOpen) return null;
    const key = press.key.toLowerCase();
    const pending = this.gAt;
    this.gAt = null;
    if (pending !== null && ctx.now - pending <= G_WINDOW_MS && key in GO_KEYS) return { kind: 'go', place: GO_KEYS[key] };
    if (key === 'g') {
      this.gAt = ctx.now;
      return null;
    }
    if (press.key === '?') return { kind: 'shortcuts' };
    if (key === 'c' && !press.shiftKey) return { kind: 'new-task' };
    return null;
  }
}

/** Whether focus sits where typing goes into text. */
export function isTextField(el: Element | null): boolean {
  if (!el) return false;
  if ((el instanceof HTMLElement && el.isContentEditable) || el.closest('[contenteditable]:not([contenteditable="false"])')) return true;
  const tag = el.tagName;
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  if (tag !== 'INPUT') return false;
  const type = (el as HTMLInputElement).type;
  return !['button', 'checkbox', 'radio', 'submit', 'reset', 'range', 'color', 'file'].includes(type);
}

/** Key hint text: "⌘" on macOS, "Ctrl" elsewhere. */
export function modKey(mac: boolean): string {
  return mac ? '⌘' : 'Ctrl';
}
