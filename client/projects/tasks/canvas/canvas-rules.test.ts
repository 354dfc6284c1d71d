import { beforeEach, describe, expect, it } from 'vitest';
import type { Link } from './graph-layout.ts';
import { clearPlaces, linkAsk, moveSelection, readPlaces, storePlace, unlinkNeeds, type Spot } from './canvas-rules.ts';

describe('stored places', () => {
  beforeEach(() => localStorage.clear());

  it('keeps whole pixels per person and project, and Tidy up clears them', () => {
    storePlace('u1', 'p1', 't3', { x: 10.6, y: -4.2 });
    storePlace('u1', 'p1', 'alone', { x: 300, y: 18 });
    expect(localStorage.getItem('dovrel.canvas-places.u1.p1')).toBe(JSON.stringify({ t3: { x: 11, y: -4 }, alone: { x: 300, y: 18 } }));
    expect(readPlaces('u2', 'p1')).toEqual({});
    clearPlaces('u1', 'p1');
    expect(readPlaces('u1', 'p1')).toEqual({});
  });

  it.each([
    ['not JSON', '{oops'],
    ['a list', '[1,2]'],
  ])('reads %s as nothing stored', (_name, raw) => {
    localStorage.setItem('dovrel.canvas-places.u1.p1', raw);
    expect(readPlaces('u1', 'p1')).toEqual({});
  });

  it('skips entries that are not places', () => {
    localStorage.setItem('dovrel.canvas-places.u1.p1', JSON.stringify({ t1: { x: 1, y: 2 }, t2: { x: 'a', y: 2 }, t3: 5 }));
    expect(readPlaces('u1', 'p1')).toEqual({ t1: { x: 1, y: 2 } });
  });
});

describe('arrow keys', () => {
  // 1 → 2, 1 → 3; 2 and 3 share a column; 9 stands elsewhere.
  const spots: Spot[] = [
    { number: 1, x: 24, y: 70 },
    { number: 2, x: 268, y: 70 },
    { number: 3, x: 268, y: 190 },
    { number: 4, x: 268, y: 430 },
    { number: 9, x: 800, y: 66 },
  ];
  const links: Link[] = [
    { id: 'a', from: 1, to: 2, met: false },
    { id: 'b', from: 1, to: 3, met: false },
    { id: 'c', from: 1, to: 4, met: false },
  ];
  it.each([
    ['nothing selected takes the first', null, 'ArrowDown', 1],
    ['Right goes to the nearest task that needs it', 1, 'ArrowRight', 2],
    ['Left goes to a task it needs', 3, 'ArrowLeft', 1],
    ['Down stays in the column, nearest first', 2, 'ArrowDown', 3],
    ['Up stays in the column', 4, 'ArrowUp', 3],
    ['Up from the top stays put', 2, 'ArrowUp', 2],
    ['Right with nothing after stays put', 9, 'ArrowRight', 9],
    ['a selection no longer shown takes the first', 42, 'ArrowLeft', 1],
  ] as const)('%s', (_name, selected, arrow, expected) => {
    expect(moveSelection(spots, links, selected, arrow)).toBe(expected);
  });
});

describe('linking', () => {
  const source = { number: 2, key: 'K-2' };
  it.each([
    ['adds the source to the target\'s needs, ascending', { number: 5, key: 'K-5', needs: [1, 3] }, { kind: 'set', needs: [1, 2, 3] }],
    ['says so when it is already there', { number: 5, key: 'K-5', needs: [2] }, { kind: 'already', note: 'K-5 already needs K-2.' }],
    ['ignores a link to itself', { number: 2, key: 'K-2', needs: [] }, { kind: 'none' }],
  ])('%s', (_name, target, expected) => {
    expect(linkAsk(source, target)).toEqual(expected);
  });

  it('unlinking takes only that need away', () => {
    expect(unlinkNeeds([1, 2, 3], 2)).toEqual([1, 3]);
  });
});
