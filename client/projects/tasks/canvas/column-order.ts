// Row order within each column from a layered graph layout (ELK's layered algorithm): its
// crossing reduction sweeps the whole graph back and forth, which a one-pass sort by the rows of
// the needed tasks does not.
//
// The library is given only the links between neighbouring columns. Every task past the first
// column has at least one (from the task that sets its depth), so the library's layers, laid out
// from the sources by longest path, are exactly the depths; longer links would each cost the
// library one stand-in node per column crossed, and the canvas draws them straight anyway.
import type { ElkNode } from 'elkjs/lib/elk-api';
import { crossings, layoutCanvas, meanRowOrder, orderColumnsByMeanRow, type CanvasLayout, type CanvasTask, type Link } from './graph-layout.ts';

/** Takes the columns (task numbers by depth, each ascending) and gives each column in row order. */
export type ColumnOrderer = (columns: number[][], links: readonly Link[], depth: ReadonlyMap<number, number>) => number[][];

/** The place of each task across its column, as the library put it (larger is further down). */
export type Rows = ReadonlyMap<number, number>;

const OPTIONS = {
  'elk.algorithm': 'layered',
  'elk.direction': 'RIGHT',
  'elk.layered.layering.strategy': 'LONGEST_PATH_SOURCE',
  'elk.layered.crossingMinimization.strategy': 'LAYER_SWEEP',
  'elk.layered.thoroughness': '4',
  'elk.layered.nodePlacement.strategy': 'SIMPLE',
  'elk.edgeRouting': 'POLYLINE',
  'elk.separateConnectedComponents': 'false',
  'elk.spacing.nodeNode': '20',
  'elk.layered.spacing.nodeNodeBetweenLayers': '44',
};

/** The graph handed to the library: every task of a column, and the links between neighbouring columns. */
export function layeredInput(columns: readonly number[][], links: readonly Link[], depth: ReadonlyMap<number, number>): ElkNode {
  return {
    id: 'tasks',
    layoutOptions: OPTIONS,
    children: columns.flatMap((column) => column.map((n) => ({ id: String(n), width: 200, height: 64 }))),
    edges: links
      .filter((l) => (depth.get(l.to) ?? 0) === (depth.get(l.from) ?? 0) + 1)
      .map((l) => ({ id: l.id, sources: [String(l.from)], targets: [String(l.to)] })),
  };
}

type Elk = { layout(graph: ElkNode): Promise<ElkNode> };
let engine: Promise<Elk> | null = null;

/** The library, loaded when first needed. */
function elk(): Promise<Elk> {
  engine ??= import('elkjs/lib/elk.bundled.js').then((m) => new m.default());
  return engine;
}

/** Lays the columns out with the library and gives where each task landed across its column. */
export async function layeredRows(columns: readonly number[][], links: readonly Link[], depth: ReadonlyMap<number, number>): Promise<Rows> {
  const rows = new Map<number, number>();
  if (columns.length === 0) return rows;
  const out = await (await elk()).layout(layeredInput(columns, links, depth));
  for (const child of out.children ?? []) rows.set(Number(child.id), child.y ?? 0);
  return rows;
}

/**
 * Orders each column by the library's rows; a column holding a task the rows do not know (the
 * graph changed since they were worked out) takes the plain order, from the rows before it.
 */
export function orderByRows(rows: Rows): ColumnOrderer {
  return (columns, links) => meanRowOrder(columns, links, rows);
}

/**
 * The layout from the library's rows, unless the plain order crosses fewer drawn links: the library
 * lays long links through stand-in places that the canvas, drawing them straight, does not keep,
 * so on graphs dense with long links its order can cross more.
 */
export function layoutWithRows(tasks: readonly CanvasTask[], rows: Rows | null): CanvasLayout {
  const plain = layoutCanvas(tasks, orderColumnsByMeanRow);
  if (!rows) return plain;
  const layered = layoutCanvas(tasks, orderByRows(rows));
  return crossings(plain) < crossings(layered) ? plain : layered;
}
