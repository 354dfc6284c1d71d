import { describe, expect, it } from 'vitest';
import { createPressDrag, DRAG_THRESHOLD } from './press-drag.ts';

type Step = ['press', number, number] | ['move', number, number, number] | ['release'];

describe('a title-bar press becomes a move', () => {
  it.each<[string, Step[], ({ x: number; y: number } | null)[]]>([
    ['once the pointer leaves the threshold with the button down, from the press point', [['press', 10, 20], ['move', 14, 20, 1], ['move', 10 + DRAG_THRESHOLD + 1, 20, 1], ['move', 40, 40, 1]], [null, { x: 10, y: 20 }, null]],
    ['on either axis, in either direction', [['press', 50, 50], ['move', 50, 50 - DRAG_THRESHOLD - 1, 1]], [{ x: 50, y: 50 }]],
    ['not at the threshold itself', [['press', 0, 0], ['move', DRAG_THRESHOLD, -DRAG_THRESHOLD, 1]], [null]],
    ['never after the release (a click stays a click)', [['press', 0, 0], ['release'], ['move', 30, 0, 1]], [null]],
    ['never once motion shows the button up', [['press', 0, 0], ['move', 30, 0, 0], ['move', 40, 0, 1]], [null, null]],
    ['not from the other buttons alone', [['press', 0, 0], ['move', 30, 0, 2]], [null]],
    ['with other buttons held too', [['press', 0, 0], ['move', 30, 0, 3]], [{ x: 0, y: 0 }]],
    ['not without a press', [['move', 30, 0, 1]], [null]],
    ['from the latest press', [['press', 0, 0], ['press', 100, 100], ['move', 104, 100, 1], ['move', 100, 120, 1]], [null, { x: 100, y: 100 }]],
  ])('%s', (_what, steps, moves) => {
    const drag = createPressDrag();
    const got: ({ x: number; y: number } | null)[] = [];
    for (const step of steps) {
      if (step[0] === 'press') drag.press(step[1], step[2]);
      else if (step[0] === 'move') got.push(drag.move(step[1], step[2], step[3]));
      else drag.release();
    }
    expect(got).toEqual(moves);
  });
});
