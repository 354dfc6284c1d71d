import { describe, expect, it } from 'vitest';
import { ShortcutReader, isTextField, type KeyPress } from './shortcut-keys.ts';

const key = (k: string, extra: Partial<KeyPress> = {}): KeyPress => ({ key: k, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, repeat: false, ...extra });
const calm = { inField: false, layerOpen: false, now: 0 };

describe('global shortcuts', () => {
  it.each([
    [key('k', { ctrlKey: true }), calm, { kind: 'palette' }],
    [key('K', { metaKey: true }), calm, { kind: 'palette' }],
    [key('k', { ctrlKey: true }), { ...calm, inField: true, layerOpen: true }, { kind: 'palette' }],
    [key('p', { ctrlKey: true }), calm, { kind: 'switcher' }],
    [key('i', { ctrlKey: true }), calm, { kind: 'invite' }],
    [key('b', { ctrlKey: true }), calm, { kind: 'panel' }],
    [key('b', { ctrlKey: true }), { ...calm, inField: true }, null],
    [key(',', { ctrlKey: true }), calm, { kind: 'settings' }],
    [key('1', { ctrlKey: true }), calm, { kind: 'workspace', index: 0 }],
    [key('9', { metaKey: true }), calm, { kind: 'workspace', index: 8 }],
    [key('0', { ctrlKey: true }), calm, null],
    [key('k', { ctrlKey: true, altKey: true }), calm, null],
    [key('?', { shiftKey: true }), calm, { kind: 'shortcuts' }],
    [key('?'), { ...calm, inField: true }, null],
    [key('?'), { ...calm, layerOpen: true }, null],
    [key('c'), calm, { kind: 'new-task' }],
    [key('c', { repeat: true }), calm, null],
    [key('c', { ctrlKey: true }), calm, null],
    [key('x'), calm, null],
  ] as const)('%o in %o gives %o', (press, ctx, action) => {
    expect(new ShortcutReader().read(press, ctx)).toEqual(action);
  });

  it.each([
    ['t', 1500, { kind: 'go', place: 'tasks' }],
    ['i', 10, { kind: 'go', place: 'inbox' }],
    ['d', 700, { kind: 'go', place: 'discuss' }],
    ['h', 1499, { kind: 'go', place: 'history' }],
    ['t', 2000, null],
    ['t', 1501, null],
  ] as const)('G then %s after %i ms gives %o', (second, wait, action) => {
    const reader = new ShortcutReader();
    expect(reader.read(key('g'), { ...calm, now: 1000 })).toBeNull();
    expect(reader.read(key(second), { ...calm, now: 1000 + wait })).toEqual(action);
  });

  it('a "g" is used once; another key in between breaks the pair', () => {
    const reader = new ShortcutReader();
    reader.read(key('g'), calm);
    expect(reader.read(key('t'), { ...calm, now: 100 })).toEqual({ kind: 'go', place: 'tasks' });
    expect(reader.read(key('t'), { ...calm, now: 200 })).toBeNull();
    reader.read(key('g'), { ...calm, now: 300 });
    reader.read(key('x'), { ...calm, now: 400 });
    expect(reader.read(key('t'), { ...calm, now: 500 })).toBeNull();
  });
});

describe('text fields', () => {
  it.each([
    ['<input>', true],
    ['<input type="checkbox">', false],
    ['<input type="search">', true],
    ['<textarea></textarea>', true],
    ['<button>b</button>', false],
    ['<div contenteditable="true">e</div>', true],
  ])('%s is a text field: %s', (html, expected) => {
    document.body.innerHTML = html;
    expect(isTextField(document.body.firstElementChild)).toBe(expected);
  });
});
