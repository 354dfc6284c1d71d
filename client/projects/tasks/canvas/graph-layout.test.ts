import { describe, expect, it } from 'vitest';
import { layeredInput, layeredRows, layoutWithRows, orderByRows } from './column-order.ts';
import { columnsOf, crossings, depthsOf, layoutCanvas, linksAmong, orderColumnsByMeanRow, type CanvasTask } from './graph-layout.ts';

const t = (number: number, needs: number[] = [], state = 'ready'): CanvasTask => ({ number, key: `K-${number}`, title: `Task ${number}`, state, needs });
const place = (layout: ReturnType<typeof layoutCanvas>, n: number) => layout.tasks.find((p) => p.number === n);

describe('depths', () => {
  const needs = (map: Record<number, number[]>) => (n: number) => map[n] ?? [];
  it.each([
    ['a chain', [1, 2, 3], { 2: [1], 3: [2] }, { 1: 0, 2: 1, 3: 2 }],
    ['the deepest need wins', [1, 2, 3, 4], { 2: [1], 3: [2], 4: [1, 3] }, { 1: 0, 2: 1, 3: 2, 4: 3 }],
    ['needs outside the shown tasks are ignored', [5, 6], { 6: [5, 99] }, { 5: 0, 6: 1 }],
    ['two tasks that need each other end', [1, 2], { 1: [2], 2: [1] }, { 1: 2, 2: 1 }],
    ['a longer cycle ends', [1, 2, 3], { 1: [3], 2: [1], 3: [2] }, { 1: 3, 2: 1, 3: 2 }],
  ])('%s', (_name, numbers, map, expected) => {
    expect(Object.fromEntries(depthsOf(numbers, needs(map)))).toEqual(expected);
  });

  it('a chain of 20,000 does not run out of stack', () => {
    const n = 20000;
    const numbers = Array.from({ length: n }, (_, i) => i + 1);
    const depth = depthsOf(numbers.slice().reverse(), (k) => (k > 1 ? [k - 1] : []));
    expect(depth.get(n)).toBe(n - 1);
  });
});

describe('canvas layout', () => {
  it('puts linked tasks in columns by depth, the rest in the frame', () => {
    const layout = layoutCanvas([t(1, [], 'completed'), t(2, [1]), t(3, [2]), t(7), t(8), t(9)]);
    expect([1, 2, 3].map((n) => [place(layout, n)?.x, place(layout, n)?.y, place(layout, n)?.width])).toEqual([
      [24, 70, 200],
      [268, 70, 200],
      [512, 70, 200],
    ]);
    expect(layout.caption).toBe(true);
    expect(layout.frame).toEqual({ x: 24 + 3 * 244 + 8, y: 18, width: 384, height: 48 + 2 * 92 + 4, count: 3 });
    expect([7, 8, 9].map((n) => [place(layout, n)?.x, place(layout, n)?.y, place(layout, n)?.width, place(layout, n)?.inFrame])).toEqual([
      [12, 48, 175, true],
      [197, 48, 175, true],
      [12, 140, 175, true],
    ]);
    expect(layout.links).toEqual([
      { id: 't1-t2', from: 1, to: 2, met: true },
      { id: 't2-t3', from: 2, to: 3, met: false },
    ]);
  });

  it('without links there is no caption and the frame starts at the left', () => {
    const layout = layoutCanvas([t(3), t(1)]);
    expect(layout.caption).toBe(false);
    expect(layout.frame?.x).toBe(24);
    expect(layout.tasks.map((p) => p.number)).toEqual([1, 3]);
  });

  it('gives two tasks that need each other a finite place', () => {
    const layout = layoutCanvas([t(1, [2]), t(2, [1])]);
    for (const n of [1, 2]) expect(Number.isFinite(place(layout, n)?.x)).toBe(true);
    expect(new Set(layout.tasks.map((p) => p.x)).size).toBe(2);
  });

  it('rows are 120 apart and each column holds its depth', () => {
    const tasks = [t(1), t(2), t(3), t(4, [1]), t(5, [2]), t(6, [3]), t(7, [4, 5, 6])];
    const layout = layoutCanvas(tasks);
    const column1 = layout.tasks.filter((p) => p.depth === 1).map((p) => p.y).sort((a, b) => a - b);
    expect(column1).toEqual([70, 190, 310]);
    expect(place(layout, 7)?.x).toBe(24 + 2 * 244);
  });

  it('orders rows with the layered layout to cut crossings where sorting by the needed rows alone leaves one', async () => {
    // 4 needs 1 and 3, 5 needs 2: kept in number order, the link 3→4 crosses 2→5.
    const tasks = [t(1), t(2), t(3), t(4, [1, 3]), t(5, [2])];
    expect(crossings(layoutCanvas(tasks))).toBe(1);
    const { columns, links, depth } = columnsOf(tasks);
    const rows = await layeredRows(columns, links, depth);
    const layout = layoutCanvas(tasks, orderByRows(rows));
    expect(crossings(layout)).toBe(0);
    // The geometry stays: columns by depth, rows 120 apart.
    expect(layout.tasks.filter((p) => p.depth === 0).map((p) => p.y).sort((a, b) => a - b)).toEqual([70, 190, 310]);
    expect(layout.tasks.filter((p) => p.depth === 1).map((p) => p.x)).toEqual([268, 268]);
  });

  it('keeps the plain order when it crosses fewer links than the rows given', () => {
    const tasks = [t(1), t(2), t(3, [1]), t(4, [2])];
    // Rows that swap one column but not the other make the two links cross.
    const swapped = new Map([[1, 0], [2, 1], [3, 1], [4, 0]]);
    expect(crossings(layoutCanvas(tasks, orderByRows(swapped)))).toBe(1);
    expect(crossings(layoutWithRows(tasks, swapped))).toBe(0);
    // Rows that help are taken.
    const better = new Map([[1, 0], [3, 1], [2, 2], [4, 0], [5, 1]]);
    const fan = [t(1), t(2), t(3), t(4, [1, 3]), t(5, [2])];
    expect(crossings(layoutWithRows(fan, better))).toBe(0);
    expect(crossings(layoutWithRows(fan, null))).toBe(1);
  });

  it('hands the library only the links between neighbouring columns', () => {
    // 3 needs 1 directly and through 2: the long link is left to the drawing.
    const { columns, links, depth } = columnsOf([t(1), t(2, [1]), t(3, [1, 2])]);
    expect(layeredInput(columns, links, depth).edges?.map((e) => e.id)).toEqual(['t1-t2', 't2-t3']);
  });

  it('a column the rows do not fully know keeps the plain order', () => {
    const tasks = [t(1), t(2), t(3, [2]), t(4, [1])];
    const order = orderByRows(new Map([[1, 50], [2, 10], [4, 0]]));
    const layout = layoutCanvas(tasks, order);
    // Column 0 is known: 2 above 1. Column 1 misses 3: by the mean row of what it needs, in the new rows.
    expect([2, 1].map((n) => place(layout, n)?.y)).toEqual([70, 190]);
    expect([3, 4].map((n) => place(layout, n)?.y)).toEqual([70, 190]);
  });

  it('the plain ordering sorts by the mean row of the needed tasks, ties by number', () => {
    const layout = layoutCanvas([t(1), t(2), t(3, [2]), t(4, [1])], orderColumnsByMeanRow);
    expect(place(layout, 4)?.y).toBe(70);
    expect(place(layout, 3)?.y).toBe(190);
  });

  it('links only join shown tasks and never a task to itself', () => {
    expect(linksAmong([t(1, [1, 2, 40]), t(2)])).toEqual([{ id: 't2-t1', from: 2, to: 1, met: false }]);
  });
});
