import { describe, expect, it } from 'vitest';
import { parseLayout } from './layout.ts';
import { osLabelOf, platformOf } from './platform.ts';

describe('button layout text', () => {
  it.each([
    ['appmenu:minimize,maximize,close', [], ['minimize', 'maximize', 'close']],
    ['close,minimize,maximize:', ['close', 'minimize', 'maximize'], []],
    ['close:', ['close'], []],
    ['appmenu', [], []],
    ['', [], []],
    [' minimize , close : maximize ,bogus: close', ['minimize', 'close'], ['maximize']],
    ['close,close:menu,minimize,minimize', ['close', 'close'], ['minimize', 'minimize']],
    ['Close:Minimize', [], []],
  ])('%j gives left %j and right %j', (text, left, right) => {
    expect(parseLayout(text)).toEqual({ left, right });
  });
});

describe('platform and OS label', () => {
  it.each([
    [false, 'Mozilla/5.0 (Macintosh; Intel Mac OS X)', 'web', 'web'],
    [true, 'Mozilla/5.0 (Macintosh; Intel Mac OS X)', 'macos', 'mac'],
    [true, 'something MAC something windows', 'macos', 'mac'],
    [true, 'Mozilla/5.0 (Windows NT 10.0; Win64)', 'windows', 'windows'],
    [true, 'Mozilla/5.0 (X11; Linux x86_64)', 'linux', 'ubuntu'],
    [true, '', 'linux', 'ubuntu'],
  ] as const)('shell %s, agent %j: %s / %s', (inShell, ua, platform, label) => {
    const p = platformOf(inShell, ua);
    expect(p).toBe(platform);
    expect(osLabelOf(p)).toBe(label);
  });
});
