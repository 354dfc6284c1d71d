import { describe, expect, it } from 'vitest';
import { parseMessage } from '../../messages/index.ts';
import { ReadKeeper, readKey } from './read-state.ts';
import { readMessages } from './thread.ts';

describe('read marks follow what is on screen', () => {
  it('reads once loaded, again when last_seq moves or the page is seen again, never while hidden', () => {
    const keeper = new ReadKeeper();
    const steps: [boolean, boolean, number | undefined, boolean][] = [
      [true, true, undefined, false], // not loaded yet
      [true, true, 5, true], // loaded
      [true, true, 5, false], // nothing new
      [true, true, 6, true], // last_seq moved
      [true, false, 7, false], // page hidden
      [true, true, 7, true], // seen again
      [false, true, 8, false], // mentions view: the list is not shown
      [true, true, 8, true],
    ];
    for (const [shown, visible, seq, reads] of steps) expect(keeper.next(readKey(shown, visible, seq))).toBe(reads);
  });
});

describe('a thread read again', () => {
  const raw = (id: string, extra: Record<string, unknown> = {}) => ({
    id,
    seq: 1,
    body: 'hi',
    author: { id: 'u1', display_name: 'Bo' },
    reactions: [{ emoji: '👍', people: [{ id: 'u2', display_name: 'Cy' }] }],
    reply_to: null,
    edited_at: null,
    created_at: '2026-12-18T10:00:00Z',
    ...extra,
  });
  const held = [parseMessage(raw('a'))!, parseMessage(raw('b'))!];

  it.each([
    ['the same answer', {}, true],
    ['an edit', { body: 'hello', edited_at: '2026-12-18T11:00:00Z' }, false],
    ['a reaction added', { reactions: [{ emoji: '👍', people: [{ id: 'u2' }, { id: 'u3' }] }] }, false],
    ['a reaction taken back', { reactions: [] }, false],
    ['a reaction by someone else instead', { reactions: [{ emoji: '👍', people: [{ id: 'u4' }] }] }, false],
    ['its quote gone', { reply_to: { id: 'x', author: null, body: null } }, false],
  ])('keeps the held message only when unchanged: %s', (_, change, kept) => {
    const read = readMessages([raw('a', change), raw('b'), raw('c')], held);
    expect(read.map((m) => m.id)).toEqual(['a', 'b', 'c']);
    expect(read[0] === held[0]).toBe(kept);
    expect(read[1]).toBe(held[1]);
    if (!kept) expect(read[0]).toMatchObject({ id: 'a', body: (change as { body?: string }).body ?? 'hi' });
  });
});
