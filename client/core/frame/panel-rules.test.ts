import { describe, expect, it } from 'vitest';
import { parseRoute } from '../routes/route.ts';
import { foldFor, gripKey, panelExists, panelMax } from './panel-rules.ts';

describe('where the panel exists', () => {
  it.each([
    ['/w/a/inbox', false, true],
    ['/w/a/projects', false, true],
    ['/w/a/settings/machines', false, true],
    ['/w/a/p/STO/home', false, true],
    ['/w/a/p/STO/discuss/t1', false, true],
    ['/w/a/p/STO/canvas/r1', false, true],
    ['/w/a/p/STO/history', false, true],
    ['/w/a/p/STO/tasks', false, true],
    ['/w/a/p/STO/tasks/4', false, false],
    ['/w/a/p/STO/sessions', false, true],
    ['/w/a/p/STO/sessions/s1', false, false],
    ['/w/a/p/STO/sessions/s1/review', false, false],
    ['/w/a/p/STO/people/u1', false, false],
    ['/w/a/p/STO/bots', false, false],
    ['/w/a/p/STO/home', true, false],
    ['/sign-in', false, false],
  ])('%s (draft %s): %s', (path, draft, expected) => {
    expect(panelExists(parseRoute(path), draft)).toBe(expected);
  });
});

describe('fold', () => {
  it.each([
    [1099, 899, { foldPanel: true, short: true }],
    [1100, 900, { foldPanel: false, short: false }],
    [1440, 600, { foldPanel: false, short: true }],
  ])('%i × %i', (w, h, fold) => expect(foldFor(w, h)).toEqual(fold));
});

describe('grip keys', () => {
  it.each([
    ['ArrowLeft', false, 360, 640, 370],
    ['ArrowLeft', true, 360, 640, 400],
    ['ArrowRight', false, 360, 640, 350],
    ['ArrowRight', true, 320, 640, 300],
    ['ArrowLeft', true, 630, 640, 640],
    ['Home', false, 500, 640, 360],
    ['Enter', false, 500, 640, null],
  ] as const)('%s (shift %s) from %i, max %i: %s', (k, shift, width, max, next) => {
    expect(gripKey(k, shift, width, max)).toBe(next);
  });

  it('the maximum is the smaller of 640 and half the window', () => {
    expect([panelMax(2000), panelMax(1000), panelMax(400)]).toEqual([640, 500, 300]);
  });
});
