import { describe, expect, it } from 'vitest';
import { backFill, tailStart, type EarlierPage, type Slicer } from './back-fill.ts';
import { foldEvents } from './fold.ts';
import type { Item, SessionEvent } from './types.ts';

/** A slicer run by hand: tasks wait until the test runs them, and every look at the clock costs 1 ms. */
function handSlicer() {
  const tasks: (() => void)[] = [];
  let clock = 0;
  const slicer: Slicer = {
    later(task) {
      tasks.push(task);
      return () => {
        const i = tasks.indexOf(task);
        if (i >= 0) tasks.splice(i, 1);
      };
    },
    now: () => (clock += 1),
  };
  return { slicer, tasks, runOne: () => tasks.shift()!() };
}

const at = (seq: number) => new Date(Date.UTC(2026, 0, 5, 9, 0, 0) + seq * 1000).toISOString();

/** Turns of a prompt, agent text and a step; the step of each turn finishes in the next one. */
function turns(count: number, from = 1): SessionEvent[] {
  const out: SessionEvent[] = [];
  let seq = from;
  const push = (update: SessionEvent['update']) => out.push({ seq: seq++, created_at: at(seq), update });
  for (let t = 0; t < count; t++) {
    push({ type: 'prompt', text: `Turn ${t}`, attached: [] });
    if (t > 0) push({ type: 'tool_update', id: `s${t - 1}`, status: 'completed', output: 'ok' });
    for (let i = 0; i < 6; i++) push({ type: 'agent_text', text: `word ${i} ` });
    push({ type: 'tool_call', id: `s${t}`, kind: 'execute', title: `Run step ${t}`, status: 'pending' });
    push({ type: 'context_usage', used: t * 10, size: 1000 });
  }
  return out;
}

const promptTexts = (items: readonly Item[]) => items.flatMap((i) => (i.type === 'prompt' ? [i.text] : []));

describe('tailStart', () => {
  // The first turn holds 9 events and every later one 10, so turn t's prompt is at 10t - 1 (of 299).
  const events = turns(30);
  it.each([
    ['a short log starts at its beginning', events.slice(0, 40), 50, 0],
    ['a long one at the first prompt among its last events', events, 45, 259],
    ['and without a prompt among them, that many from the end', events.filter((e) => (e.update as { type: string }).type !== 'prompt'), 20, 269 - 20],
  ])('%s', (_, log, tail, start) => {
    expect(tailStart(log, tail)).toBe(start);
  });
});

describe('backFill', () => {
  it('draws the latest turn before the earlier events are folded, then gives the whole fold', () => {
    const events = turns(400);
    const hand = handSlicer();
    let whole: ReturnType<typeof foldEvents> | null = null;
    const fill = backFill(events, { slicer: hand.slicer, tail: 50, onDone: (w) => (whole = w) });

    // The last message is there before any slice ran; nothing before the tail was folded.
    expect(fill.done).toBe(false);
    expect(promptTexts(fill.shown.items).at(-1)).toBe('Turn 399');
    expect(promptTexts(fill.shown.items)).not.toContain('Turn 0');
    expect(fill.shown.version).toBeLessThanOrEqual(50);
    expect(hand.tasks).toHaveLength(1);

    // A slice stops at its budget and hands the thread back; a streamed event shows at once.
    hand.runOne();
    expect(whole).toBeNull();
    expect(hand.tasks).toHaveLength(1);
    const streamed: SessionEvent = { seq: events.length + 1, created_at: at(events.length + 1), update: { type: 'agent_text', text: 'streamed' } };
    expect(fill.add(streamed)).toBe(true);
    expect(fill.add(streamed)).toBe(false);
    expect(JSON.stringify(fill.shown.items.at(-1))).toContain('streamed');

    let slices = 1;
    while (hand.tasks.length) {
      hand.runOne();
      slices++;
    }
    expect(slices).toBeGreaterThan(5);
    // The same as folding every event in one go, the streamed one last.
    expect(whole).toEqual(foldEvents([...events, streamed]));
    expect(fill.done).toBe(true);
    expect(fill.shown).toBe(whole);
    const later: SessionEvent = { seq: streamed.seq + 1, created_at: at(streamed.seq + 1), update: { type: 'prompt', text: 'After', attached: [] } };
    expect(fill.add(later)).toBe(true);
    expect(promptTexts(whole!.items).at(-1)).toBe('After');
  });

  it('folds a short log at once', () => {
    const hand = handSlicer();
    const events = turns(3);
    let done = false;
    const fill = backFill(events, { slicer: hand.slicer, tail: 50, onDone: () => (done = true) });
    expect(fill.done).toBe(true);
    expect(fill.shown).toEqual(foldEvents(events));
    expect(hand.tasks).toHaveLength(0);
    expect(done).toBe(false);
  });

  it('stops when cancelled', () => {
    const hand = handSlicer();
    let done = false;
    const fill = backFill(turns(100), { slicer: hand.slicer, tail: 20, onDone: () => (done = true) });
    hand.runOne();
    fill.cancel();
    expect(hand.tasks).toHaveLength(0);
    expect(done).toBe(false);
  });

  it('reads the earlier events page by page after the latest are drawn, and folds the whole log as one', async () => {
    const events = turns(300);
    const start = tailStart(events, 50);
    const asked: number[] = [];
    // The server's pages: up to 70 events just before a seq, oldest first.
    const earlier = async (before: number): Promise<EarlierPage> => {
      asked.push(before);
      const end = events.findIndex((e) => e.seq >= before);
      const from = Math.max(0, end - 70);
      return { events: events.slice(from, end), older: from > 0 };
    };
    const hand = handSlicer();
    let whole: ReturnType<typeof foldEvents> | null = null;
    const fill = backFill(events.slice(start), { slicer: hand.slicer, earlier, onDone: (w) => (whole = w) });

    expect(fill.done).toBe(false);
    expect(promptTexts(fill.shown.items).at(-1)).toBe('Turn 299');
    expect(promptTexts(fill.shown.items)).not.toContain('Turn 0');
    // Nothing is asked for before the latest events had their frame.
    expect(asked).toEqual([]);
    hand.runOne();
    const streamed: SessionEvent = { seq: events.length + 1, created_at: at(events.length + 1), update: { type: 'agent_text', text: 'streamed' } };
    expect(fill.add(streamed)).toBe(true);
    for (let turnsLeft = 1000; !whole && turnsLeft > 0; turnsLeft--) {
      await Promise.resolve();
      if (hand.tasks.length) hand.runOne();
    }
    expect(asked[0]).toBe(events[start].seq);
    expect(asked).toHaveLength(Math.ceil(start / 70));
    expect(whole).toEqual(foldEvents([...events, streamed]));
    expect(fill.shown).toBe(whole);
  });

  it('keeps what it has when a page gives nothing, and stops reading when cancelled', async () => {
    const events = turns(20);
    const hand = handSlicer();
    let whole: ReturnType<typeof foldEvents> | null = null;
    // A page that claims older events yet holds none must not be asked for again and again.
    const fill = backFill(events.slice(100), { slicer: hand.slicer, earlier: async () => ({ events: [], older: true }), onDone: (w) => (whole = w) });
    hand.runOne();
    for (let i = 0; i < 20 && !whole; i++) {
      await Promise.resolve();
      if (hand.tasks.length) hand.runOne();
    }
    expect(whole).toEqual(foldEvents(events.slice(100)));
    expect(fill.done).toBe(true);

    // Cancelled while a page is on its way: the page is dropped and nothing more runs.
    const second = handSlicer();
    let answer: (page: EarlierPage) => void = () => undefined;
    let done = false;
    const other = backFill(events.slice(100), {
      slicer: second.slicer,
      earlier: () => new Promise((resolve) => (answer = resolve)),
      onDone: () => (done = true),
    });
    second.runOne();
    other.cancel();
    answer({ events: events.slice(0, 100), older: false });
    await Promise.resolve();
    await Promise.resolve();
    expect(second.tasks).toHaveLength(0);
    expect(done).toBe(false);
  });
});
