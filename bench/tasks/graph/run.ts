// Laying out the dependency canvas of 500 tasks with 1,000 needs: the layered layout library's
// rows (ELK, worked out from the links between neighbouring columns) against the plain one-pass
// order (rows sorted by the mean row of the needed tasks), measured here on the same graphs.
// Prints times and how many drawn links cross; the canvas shows whichever of the two crosses fewer.
import { loadavg } from 'node:os';
import { layeredRows, layoutWithRows, orderByRows } from '../../../client/projects/tasks/canvas/column-order.ts';
import { columnsOf, crossings, layoutCanvas, orderColumnsByMeanRow, type CanvasTask } from '../../../client/projects/tasks/canvas/graph-layout.ts';

const TASKS = 500;
const NEEDS = 1000;
const RUNS = 5;
const STATES = ['waiting', 'ready', 'claimed', 'blocked', 'completed', 'failed'];

/** A reproducible project: each task needs earlier tasks at most `reach` numbers before it. */
function makeTasks(seed: number, reach: number): CanvasTask[] {
  let s = seed;
  const random = () => (s = (s * 1103515245 + 12345) % 2147483648) / 2147483648;
  const needs: Set<number>[] = Array.from({ length: TASKS + 1 }, () => new Set());
  let made = 0;
  while (made < NEEDS) {
    const to = 2 + Math.floor(random() * (TASKS - 1));
    const from = Math.max(1, to - 1 - Math.floor(random() * reach));
    if (needs[to].has(from)) continue;
    needs[to].add(from);
    made++;
  }
  return Array.from({ length: TASKS }, (_, i) => ({
    number: i + 1,
    key: `BEN-${i + 1}`,
    title: `Task ${i + 1}`,
    state: STATES[i % STATES.length],
    needs: [...needs[i + 1]].sort((a, b) => a - b),
  }));
}

async function time(run: () => unknown): Promise<number[]> {
  const times: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const start = process.hrtime.bigint();
    await run();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return times.sort((a, b) => a - b);
}

const median = (xs: number[]) => xs[Math.floor(xs.length / 2)];

/** What the canvas does: the library's rows, kept unless the plain order crosses fewer links. */
async function withLibrary(tasks: CanvasTask[]) {
  const { columns, links, depth } = columnsOf(tasks);
  const rows = await layeredRows(columns, links, depth);
  return { rows, layout: layoutWithRows(tasks, rows) };
}

const shapes = [
  { name: 'needs within 40 numbers', reach: 40 },
  { name: 'needs within 12 numbers', reach: 12 },
];
// The library's code is compiled on its first use; that first run is shown on its own.
const warm = process.hrtime.bigint();
await withLibrary(makeTasks(99, 40));
console.log(`task canvas layout: ${TASKS} tasks, ${NEEDS} needs, median of ${RUNS} runs; load ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
console.log(`first layered layout in the process (library compiled): ${(Number(process.hrtime.bigint() - warm) / 1e6).toFixed(0)} ms`);
for (const shape of shapes) {
  for (const seed of [1, 2]) {
    const tasks = makeTasks(seed, shape.reach);
    const library = await time(() => withLibrary(tasks));
    const plain = await time(() => layoutCanvas(tasks, orderColumnsByMeanRow));
    const { rows, layout: a } = await withLibrary(tasks);
    const onlyLibrary = layoutCanvas(tasks, orderByRows(rows));
    const b = layoutCanvas(tasks, orderColumnsByMeanRow);
    console.log(
      `${shape.name}, seed ${seed} (${a.columns} columns): layered ${median(library).toFixed(0)} ms (max ${library[library.length - 1].toFixed(0)}), ` +
        `plain ${median(plain).toFixed(1)} ms, ratio ${(median(library) / median(plain)).toFixed(0)}x; ` +
        `crossing links: library's rows ${crossings(onlyLibrary)}, plain ${crossings(b)}, shown ${crossings(a)} (goal: layout under 1000 ms)`,
    );
  }
}
