// Row order within each column from a layered graph layout (dagre): its crossing reduction sees the
// whole graph, long links included, which a one-pass sort by the rows of the needed tasks does not.
import dagre from '@dagrejs/dagre';
import type { Link } from './graph-layout.ts';

/** Takes the columns (task numbers by depth, each ascending) and gives each column in row order. */
export type ColumnOrderer = (columns: number[][], links: readonly Link[], depth: ReadonlyMap<number, number>) => number[][];

export const orderColumnsByLayout: ColumnOrderer = (columns, links, depth) => {
  const g = new dagre.graphlib.Graph({ multigraph: false });
  g.setGraph({ rankdir: 'LR', nodesep: 20, ranksep: 44, ranker: 'network-simplex' });
  g.setDefaultEdgeLabel(() => ({}));
  for (const column of columns) for (const n of column) g.setNode(String(n), { width: 200, height: 100 });
  for (const link of links) {
    const span = (depth.get(link.to) ?? 0) - (depth.get(link.from) ?? 0);
    // Links that run backwards (within a cycle) or stay in a column do not shape the layers;
    // the exact span keeps the library's layers equal to the depths.
    if (span <= 0) continue;
    g.setEdge(String(link.from), String(link.to), { minlen: span, weight: 1 });
  }
  dagre.layout(g);
  return columns.map((column) =>
    column
      .map((n) => ({ n, y: g.node(String(n))?.y ?? 0 }))
      .sort((a, b) => a.y - b.y || a.n - b.n)
      .map((k) => k.n),
  );
};
