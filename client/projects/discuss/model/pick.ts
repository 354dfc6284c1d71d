// Picking a message with the keys in an empty reply box.
import type { Message } from '../../messages/index.ts';

/** Up in the empty box: the reader's last message, else the last message. */
export function pickStart(messages: readonly Message[], readerId: string | null): string | null {
  const own = [...messages].reverse().find((m) => m.author?.id === readerId && !m.agent && !m.bot);
  return (own ?? messages[messages.length - 1])?.id ?? null;
}

/** Up: the message before (staying on the first). */
export function pickBefore(messages: readonly Message[], id: string): string {
  const i = messages.findIndex((m) => m.id === id);
  return messages[Math.max(0, i - 1)]?.id ?? id;
}

/** Down: the message after; past the last, back to the box (null). */
export function pickAfter(messages: readonly Message[], id: string): string | null {
  const i = messages.findIndex((m) => m.id === id);
  return i < 0 || i + 1 >= messages.length ? null : (messages[i + 1]?.id ?? null);
}
