// Fold speed of a 50,000-event session: the whole fold, one more event at 50,000, and memory,
// against a naive page that folds the whole list again on every event (measured here on a
// smaller count, and by the cost of one full fold at 50,000).
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import {
  appendEvent,
  foldEvents,
  messageBlocks,
  stepOutcome,
  stepTarget,
  type FoldState,
  type Item,
} from '../../client/agents/sessions/fold/index.ts';
import { makeEvents } from './events.ts';

setFlagsFromString('--expose-gc');
const gc = runInNewContext('gc') as () => void;

const TOTAL = 50_000;
const EXTRA = 2_000;
const NAIVE_COUNT = 2_000;

const ms = (start: bigint): number => Number(process.hrtime.bigint() - start) / 1e6;
const fmt = (n: number, digits = 3): string => n.toFixed(digits);
const heapMb = (): number => {
  gc();
  return process.memoryUsage().heapUsed / 1048576;
};

function lastAgent(items: Item[]) {
  for (let i = items.length - 1; i >= 0; i--) {
    const item = items[i];
    if (item.type === 'agent') return item;
  }
  return null;
}

/** What a page does per change besides the fold: lay out the item that changed. */
function touchView(state: FoldState): number {
  const item = lastAgent(state.items);
  return item ? messageBlocks(item).length : 0;
}

const viewer = { meId: 'u1', owner: { id: 'u1', display_name: 'Bench Person' } };

/** Everything a first render of the whole page reads from the fold: blocks, targets and outcomes. */
function deriveAll(state: FoldState): number {
  let rows = 0;
  for (const item of state.items) {
    if (item.type !== 'agent') continue;
    for (const block of messageBlocks(item)) {
      for (const card of block.cards) {
        if (card.kind !== 'steps') continue;
        for (const step of card.steps) {
          if (step.kind === 'think') continue;
          rows += stepTarget(step).text.length > 0 ? 1 : 0;
          stepOutcome(step, viewer);
        }
      }
    }
  }
  return rows;
}

const all = makeEvents(TOTAL + EXTRA);
const events = all.slice(0, TOTAL);
const extra = all.slice(TOTAL);

// Warm the code paths so the figures are not the compiler's.
for (let i = 0; i < 3; i++) foldEvents(makeEvents(5_000));

const before = heapMb();
let start = process.hrtime.bigint();
const state = foldEvents(events);
const foldAll = ms(start);
const after = heapMb();

start = process.hrtime.bigint();
const rows = deriveAll(state);
const derive = ms(start);

const times: number[] = [];
for (const event of extra) {
  start = process.hrtime.bigint();
  appendEvent(state, event);
  touchView(state);
  times.push(ms(start));
}
times.sort((a, b) => a - b);
const mean = times.reduce((a, b) => a + b, 0) / times.length;
const p99 = times[Math.floor(times.length * 0.99)];
const worst = times[times.length - 1];

// Baseline: fold the whole list again for each new event (what a page without the incremental
// fold would do), measured over NAIVE_COUNT events.
const naiveEvents = makeEvents(NAIVE_COUNT);
start = process.hrtime.bigint();
for (let i = 1; i <= naiveEvents.length; i++) touchView(foldEvents(naiveEvents.slice(0, i)));
const naiveTotal = ms(start);
start = process.hrtime.bigint();
for (let i = 0; i < 20; i++) touchView(foldEvents(naiveEvents));
const naiveAtSmall = ms(start) / 20;
start = process.hrtime.bigint();
for (let i = 0; i < 5; i++) touchView(foldEvents(events));
const naiveAtTotal = ms(start) / 5;

console.log(`session fold, ${TOTAL.toLocaleString('en-US')} events (${state.items.length} items, ${state.commands.length} commands)`);
console.log(`  fold all:                         ${fmt(foldAll, 1)} ms`);
console.log(`  one more event at ${TOTAL.toLocaleString('en-US')}:        mean ${fmt(mean)} ms, p99 ${fmt(p99)} ms, worst ${fmt(worst)} ms (${EXTRA} events)`);
console.log(`  derive the whole page's rows:     ${fmt(derive, 1)} ms (${rows} step rows; the pure part of a first render)`);
console.log(`  heap held by the fold:            ${fmt(after - before, 1)} MB`);
console.log('baseline: fold everything again per event');
console.log(`  ${NAIVE_COUNT.toLocaleString('en-US')} events appended one by one: ${fmt(naiveTotal, 1)} ms in all`);
console.log(`  one more event at ${NAIVE_COUNT.toLocaleString('en-US')}:         ${fmt(naiveAtSmall)} ms`);
console.log(`  one more event at ${TOTAL.toLocaleString('en-US')}:        ${fmt(naiveAtTotal, 1)} ms`);
console.log(`ratio, one more event at ${TOTAL.toLocaleString('en-US')}, re-fold / incremental: ${fmt(naiveAtTotal / mean, 0)}x`);
console.log(`goal: one more event under 2 ms at ${TOTAL.toLocaleString('en-US')}: ${p99 < 2 ? 'met' : 'missed'} (p99)`);
