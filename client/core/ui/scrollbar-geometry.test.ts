import { describe, expect, it } from 'vitest';
import { scrollForThumb, thumbFor } from './scrollbar-geometry';

describe('overlay scrollbar thumb', () => {
  it.each([
    ['no overflow gives no bar', { scrollPos: 0, scrollSize: 500, clientSize: 500 }, null],
    ['half visible, at the top', { scrollPos: 0, scrollSize: 1000, clientSize: 500 }, { offset: 3, size: 247 }],
    ['half visible, at the bottom', { scrollPos: 500, scrollSize: 1000, clientSize: 500 }, { offset: 250, size: 247 }],
    ['a tiny share still gives 32 px', { scrollPos: 0, scrollSize: 100000, clientSize: 400 }, { offset: 3, size: 32 }],
    ['a tiny share at the end stops 3 px short of the bottom', { scrollPos: 99600, scrollSize: 100000, clientSize: 400 }, { offset: 365, size: 32 }],
  ] as const)('%s', (_name, metrics, expected) => {
    expect(thumbFor(metrics)).toEqual(expected);
  });

  it('dragging the thumb maps back to the scroll position, clamped at both ends', () => {
    const m = { scrollPos: 0, scrollSize: 1000, clientSize: 500 };
    expect(scrollForThumb(m, 3)).toBe(0);
    expect(scrollForThumb(m, 250)).toBe(500);
    expect(scrollForThumb(m, 9999)).toBe(500);
    expect(scrollForThumb(m, -50)).toBe(0);
  });
});
