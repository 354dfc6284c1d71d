// Where each task sits on the canvas: linked tasks in columns by how deep they are in what has to
// come first, the rest in one frame beside them. Rows within a column come from an orderer: the
// layered layout library's rows once they are worked out (column-order.ts), the plain order until then.
import type { ColumnOrderer } from './column-order.ts';

/** The few fields of a task record the canvas reads. */
export interface CanvasTask {
  number: number;
  key: string;
  title: string;
  state: string;
  needs: readonly number[];
}

export const COLUMN_X = 24;
export const COLUMN_STEP = 244;
export const ROW_Y = 70;
export const ROW_STEP = 120;
export const NODE_WIDTH = 200;
export const CAPTION = { x: 24, y: 22 } as const;
export const FRAME_WIDTH = 384;
export const FRAME_Y = 18;
export const FRAME_GAP = 8;
export const FRAME_NODE_WIDTH = 175;
export const FRAME_NODE_X = [12, 197] as const;
export const FRAME_ROW_Y = 48;
export const FRAME_ROW_STEP = 92;
export const ALONE_ID = 'alone';

export const nodeId = (number: number): string => `t${number}`;

export interface Link {
  id: string;
  /** The needed task. */
  from: number;
  /** The task that needs it. */
  to: number;
  met: boolean;
}

export interface PlacedTask {
  id: string;
  number: number;
  /** Position on the canvas; for a task in the frame, relative to the frame. */
  x: number;
  y: number;
  width: number;
  inFrame: boolean;
  depth: number | null;
}

export interface AloneFrame {
  x: number;
  y: number;
  width: number;
  height: number;
  count: number;
}

export interface CanvasLayout {
  /** Linked tasks column by column, top to bottom, then the frame's tasks by number. */
  tasks: PlacedTask[];
  links: Link[];
  frame: AloneFrame | null;
  caption: boolean;
  columns: number;
}

/** The needs among the shown tasks, from the needed task to the one needing it. */
export function linksAmong(tasks: readonly CanvasTask[]): Link[] {
  const byNumber = new Map(tasks.map((t) => [t.number, t]));
  const links: Link[] = [];
  for (const task of tasks) {
    for (const need of task.needs) {
      const needed = byNumber.get(need);
      if (!needed || need === task.number) continue;
      links.push({ id: `${nodeId(need)}-${nodeId(task.number)}`, from: need, to: task.number, met: needed.state === 'completed' });
    }
  }
  return links;
}

/**
 * Depth of each task: 0 when it needs no shown task, else one more than the deepest task it needs.
 * A task met again while its own depth is being worked out counts 0, so cycles end.
 */
export function depthsOf(numbers: readonly number[], needsOf: (n: number) => readonly number[]): Map<number, number> {
  const depth = new Map<number, number>();
  const open = new Set<number>();
  const known = new Set(numbers);
  for (const start of numbers) {
    if (depth.has(start)) continue;
    // Explicit stack: a long chain of needs must not run out of call stack.
    const stack: { n: number; next: number; best: number }[] = [{ n: start, next: 0, best: -1 }];
    open.add(start);
    while (stack.length > 0) {
      const top = stack[stack.length - 1];
      const needs = needsOf(top.n);
      if (top.next < needs.length) {
        const need = needs[top.next++];
        if (!known.has(need) || need === top.n) continue;
        const done = depth.get(need);
        if (done !== undefined) top.best = Math.max(top.best, done);
        else if (open.has(need)) top.best = Math.max(top.best, 0);
        else {
          open.add(need);
          stack.push({ n: need, next: 0, best: -1 });
        }
        continue;
      }
      stack.pop();
      open.delete(top.n);
      const own = top.best + 1;
      depth.set(top.n, own);
      const parent = stack[stack.length - 1];
      if (parent) parent.best = Math.max(parent.best, own);
    }
  }
  return depth;
}

/**
 * Orders column after column: a column whose every task has a known row (`known`) by those rows,
 * any other by the mean row of the tasks its tasks need (a task needing none uses its number),
 * ties by number.
 */
export function meanRowOrder(columns: readonly number[][], links: readonly Link[], known?: ReadonlyMap<number, number>): number[][] {
  const row = new Map<number, number>();
  const needsOf = new Map<number, number[]>();
  for (const link of links) {
    const list = needsOf.get(link.to);
    if (list) list.push(link.from);
    else needsOf.set(link.to, [link.from]);
  }
  return columns.map((column) => {
    let ordered: number[];
    if (known && column.every((n) => known.has(n))) {
      ordered = column.slice().sort((a, b) => (known.get(a) as number) - (known.get(b) as number) || a - b);
    } else {
      const keyed = column.map((n) => {
        const rows = (needsOf.get(n) ?? []).flatMap((m) => (row.has(m) ? [row.get(m) as number] : []));
        return { n, key: rows.length > 0 ? rows.reduce((a, b) => a + b, 0) / rows.length : n };
      });
      keyed.sort((a, b) => a.key - b.key || a.n - b.n);
      ordered = keyed.map((k) => k.n);
    }
    ordered.forEach((n, i) => row.set(n, i));
    return ordered;
  });
}

/** The plain ordering, without the library. */
export const orderColumnsByMeanRow: ColumnOrderer = (columns, links) => meanRowOrder(columns, links);

/** The columns by depth (numbers ascending) and the links: what the row order is worked out from. */
export function columnsOf(tasks: readonly CanvasTask[]): { columns: number[][]; links: Link[]; depth: Map<number, number> } {
  const links = linksAmong(tasks);
  const needsOf = new Map<number, number[]>();
  const linked = new Set<number>();
  for (const link of links) {
    linked.add(link.from);
    linked.add(link.to);
    const list = needsOf.get(link.to);
    if (list) list.push(link.from);
    else needsOf.set(link.to, [link.from]);
  }
  const linkedNumbers = tasks.map((t) => t.number).filter((n) => linked.has(n)).sort((a, b) => a - b);
  const depth = depthsOf(linkedNumbers, (n) => needsOf.get(n) ?? []);
  const columnCount = linkedNumbers.length === 0 ? 0 : Math.max(...depth.values()) + 1;
  const columns: number[][] = Array.from({ length: columnCount }, () => []);
  for (const n of linkedNumbers) columns[depth.get(n) as number].push(n);
  return { columns, links, depth };
}

export function layoutCanvas(tasks: readonly CanvasTask[], order: ColumnOrderer = orderColumnsByMeanRow): CanvasLayout {
  const { columns, links, depth } = columnsOf(tasks);
  const columnCount = columns.length;
  const linked = new Set(columns.flat());
  const ordered = columnCount > 0 ? order(columns, links, depth) : [];

  const placed: PlacedTask[] = [];
  ordered.forEach((column, d) =>
    column.forEach((n, row) =>
      placed.push({ id: nodeId(n), number: n, x: COLUMN_X + d * COLUMN_STEP, y: ROW_Y + row * ROW_STEP, width: NODE_WIDTH, inFrame: false, depth: d }),
    ),
  );

  const alone = tasks.map((t) => t.number).filter((n) => !linked.has(n)).sort((a, b) => a - b);
  let frame: AloneFrame | null = null;
  if (alone.length > 0) {
    frame = {
      x: columnCount === 0 ? COLUMN_X : COLUMN_X + columnCount * COLUMN_STEP + FRAME_GAP,
      y: FRAME_Y,
      width: FRAME_WIDTH,
      height: FRAME_ROW_Y + Math.ceil(alone.length / 2) * FRAME_ROW_STEP + 4,
      count: alone.length,
    };
    alone.forEach((n, i) =>
      placed.push({
        id: nodeId(n),
        number: n,
        x: FRAME_NODE_X[i % 2],
        y: FRAME_ROW_Y + Math.floor(i / 2) * FRAME_ROW_STEP,
        width: FRAME_NODE_WIDTH,
        inFrame: true,
        depth: null,
      }),
    );
  }
  return { tasks: placed, links, frame, caption: columnCount > 0, columns: columnCount };
}

/** Pairs of links whose straight lines cross, between node centres (a measure of how tangled a layout is). */
export function crossings(layout: CanvasLayout, nodeHeight = 60): number {
  const at = new Map(layout.tasks.filter((t) => !t.inFrame).map((t) => [t.number, { x: t.x + t.width / 2, y: t.y + nodeHeight / 2 }]));
  const segments = layout.links.flatMap((l) => {
    const a = at.get(l.from);
    const b = at.get(l.to);
    return a && b ? [{ a, b, from: l.from, to: l.to }] : [];
  });
  const side = (p: { x: number; y: number }, q: { x: number; y: number }, r: { x: number; y: number }) =>
    Math.sign((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
  let count = 0;
  for (let i = 0; i < segments.length; i++) {
    for (let j = i + 1; j < segments.length; j++) {
      const s = segments[i];
      const t = segments[j];
      // Links that share an end meet there; that is not a crossing.
      if (s.from === t.from || s.from === t.to || s.to === t.from || s.to === t.to) continue;
      if (side(s.a, s.b, t.a) * side(s.a, s.b, t.b) < 0 && side(t.a, t.b, s.a) * side(t.a, t.b, s.b) < 0) count++;
    }
  }
  return count;
}
