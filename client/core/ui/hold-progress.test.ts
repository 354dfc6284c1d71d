import { describe, expect, it } from 'vitest';
import { advanceHold, demoPercent, holdPercent, idleHold, pressHold, releaseHold, type Hold } from './hold-progress';

describe('hold to approve', () => {
  it.each([
    // [held for, fires, percent]
    [0, false, 0],
    [450, false, 45],
    [900, false, 90],
    [999, false, 99],
    [1000, true, 100],
    [1600, true, 100],
  ])('held %i ms: fires %s, shows %i%%', (ms, fires, percent) => {
    const held = pressHold(idleHold, 5000);
    const step = advanceHold(held, 5000 + ms);
    expect(step.fire).toBe(fires);
    expect(holdPercent(step.hold, 5000 + ms)).toBe(percent);
  });

  it('fires once however often it is moved on after the end', () => {
    let hold: Hold = pressHold(idleHold, 0);
    let fired = 0;
    for (let t = 0; t <= 3000; t += 16) {
      const step = advanceHold(hold, t);
      hold = step.hold;
      if (step.fire) fired++;
      hold = pressHold(hold, t);
    }
    expect(fired).toBe(1);
    expect(hold.phase).toBe('done');
  });

  it('a release at 900 ms resets the progress, and a new press starts from nothing', () => {
    let hold = pressHold(idleHold, 0);
    hold = advanceHold(hold, 900).hold;
    hold = releaseHold(hold);
    expect(holdPercent(hold, 900)).toBe(0);
    hold = pressHold(hold, 2000);
    expect(advanceHold(hold, 2900).fire).toBe(false);
    expect(advanceHold(hold, 3000).fire).toBe(true);
  });

  it('stays done after a release', () => {
    const done = advanceHold(pressHold(idleHold, 0), 1000).hold;
    expect(releaseHold(done)).toEqual({ phase: 'done' });
    expect(pressHold(done, 5000)).toEqual({ phase: 'done' });
  });

  it('a second press while holding keeps the first start', () => {
    const hold = pressHold(pressHold(idleHold, 100), 700);
    expect(advanceHold(hold, 1100).fire).toBe(true);
  });
});

describe('the demonstration', () => {
  it.each([
    [0, 0],
    [79, 0],
    [80, 10],
    [400, 50],
    [799, 90],
    [800, 100],
    [1999, 100],
    [2000, null],
  ])('%i ms after the start shows %s', (elapsed, percent) => {
    expect(demoPercent(elapsed)).toBe(percent);
  });
});
