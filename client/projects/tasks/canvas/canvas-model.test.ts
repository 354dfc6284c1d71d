import { describe, expect, it } from 'vitest';
import { layoutCanvas } from './graph-layout.ts';
import { personLine, placesOf, spotsOf, type CanvasTaskRecord } from './canvas-model.ts';

const ann = { id: 'u1', display_name: 'Ann Lee' };
const bo = { id: 'u2', display_name: 'Bo Park' };
const t = (over: Partial<CanvasTaskRecord>): CanvasTaskRecord => ({ number: 1, key: 'K-1', title: 'x', state: 'ready', needs: [], ...over });

describe('person line', () => {
  it.each([
    ['claimed by the reader', t({ state: 'claimed', holder: ann }), 'You'],
    ['blocked, held by another', t({ state: 'blocked', holder: bo, blocked_on: ann }), 'Bo'],
    ['completed', t({ state: 'completed', holder: bo }), 'Bo'],
    ['cancelled', t({ state: 'cancelled', holder: bo }), 'Nobody'],
    ['ready for the reader', t({ assignee: ann }), 'For you'],
    ['ready for another', t({ assignee: bo }), 'For Bo'],
    ['ready for anyone', t({}), 'Anyone can claim'],
    ['waiting for anyone', t({ state: 'waiting' }), 'Anyone, once ready'],
  ])('%s', (_name, task, expected) => {
    expect(personLine(task, 'u1')).toBe(expected);
  });
});

describe('places', () => {
  it('stored places win; frame tasks are found at the frame plus their own place', () => {
    const layout = layoutCanvas([t({ number: 1 }), t({ number: 2, needs: [1] }), t({ number: 3 })]);
    const at = placesOf(layout, { t2: { x: 900, y: 5 }, alone: { x: 1000, y: 400 } });
    expect(at.get('t1')).toEqual({ x: 24, y: 70 });
    expect(at.get('t2')).toEqual({ x: 900, y: 5 });
    expect(spotsOf(layout, at)).toEqual([
      { number: 1, x: 24, y: 70 },
      { number: 2, x: 900, y: 5 },
      { number: 3, x: 1012, y: 448 },
    ]);
  });
});
