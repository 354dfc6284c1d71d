// Key rules of the message composer, kept apart from the view.

export const MESSAGE_MAX = 8000;
export const BOX_MAX_HEIGHT = 160;
export const SEND_FAILED = 'Could not send that.';

/** Wraps the selection in "**" (or puts "****" with the caret between them). */
export function wrapBold(text: string, from: number, to: number): { text: string; from: number; to: number } {
  const a = Math.min(from, to);
  const b = Math.max(from, to);
  const next = `${text.slice(0, a)}**${text.slice(a, b)}**${text.slice(b)}`;
  return { text: next.slice(0, MESSAGE_MAX), from: a + 2, to: b + 2 };
}

export type ComposerKey = 'send' | 'newline' | 'bold' | 'files' | 'up' | 'escape' | null;

/** What a key press in the box does, given whether the box is empty. */
export function composerKey(e: { key: string; shiftKey: boolean; ctrlKey: boolean; metaKey: boolean; altKey: boolean; isComposing?: boolean }, empty: boolean): ComposerKey {
  if (e.isComposing) return null;
  const mod = e.ctrlKey || e.metaKey;
  if (e.key === 'Enter') return e.shiftKey ? 'newline' : e.altKey ? null : 'send';
  if (mod && !e.altKey && !e.shiftKey && e.key.toLowerCase() === 'b') return 'bold';
  if (mod && !e.altKey && !e.shiftKey && e.key.toLowerCase() === 'u') return 'files';
  if (e.key === 'ArrowUp' && empty && !mod && !e.shiftKey && !e.altKey) return 'up';
  if (e.key === 'Escape') return 'escape';
  return null;
}
