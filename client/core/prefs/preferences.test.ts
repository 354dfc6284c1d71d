import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  afterSignIn,
  agentNames,
  askName,
  setAfterSignIn,
  setAskName,
  coordHeld,
  feedSeen,
  mergeAgentNames,
  panelWidth,
  projectsDisplay,
  sessionDisplay,
  setCoordHeld,
  storePanelWidth,
  setNewTitle,
  takeNewTitle,
} from './local-choices.ts';
import { onSignal, prefs, signal } from './preferences.ts';
import { readLocal, writeLocal, writeSession } from './storage.ts';

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe('guarded storage', () => {
  const failing = {
    getItem: () => {
      throw new Error('denied');
    },
    setItem: () => {
      throw new Error('full');
    },
    removeItem: () => {
      throw new Error('denied');
    },
  };

  it.each([
    ['every access throws', () => vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => { throw new Error('denied'); })],
    ['every call throws', () => vi.spyOn(window, 'localStorage', 'get').mockReturnValue(failing as unknown as Storage)],
  ])('keeps the client working on defaults when %s', (_what, breakStorage) => {
    localStorage.setItem('dovrel.token', 'secret');
    localStorage.setItem('dovrel.look', 'dusk');
    breakStorage();
    expect(prefs.token()).toBeNull();
    expect(prefs.server()).toBe('');
    expect(prefs.look()).toBe('system');
    expect(prefs.passkeysHere()).toEqual([]);
    expect(prefs.sessionPlanFirst()).toBe(true);
    expect(() => {
      prefs.setToken('t');
      prefs.setServer('http://x');
      prefs.addPasskeyHere('p');
      prefs.shutWelcome('w');
      storePanelWidth(500, 1200);
    }).not.toThrow();
    expect(panelWidth(1200)).toBe(360);
  });

  it('keeps window choices on their defaults when session storage throws', () => {
    sessionStorage.setItem('dovrel.ask-name', '1');
    sessionStorage.setItem('dovrel.session-display', '{"group": "machine"}');
    vi.spyOn(window, 'sessionStorage', 'get').mockReturnValue(failing as unknown as Storage);
    expect(askName()).toBe(false);
    expect(sessionDisplay().group).toBe('none');
    expect(projectsDisplay()).toEqual({ order: 'active', last: true, people: true });
    expect(() => {
      setAskName(true);
      setAfterSignIn('/connect?code=x');
      setNewTitle('t');
    }).not.toThrow();
    expect(afterSignIn()).toBeNull();
  });

  it('drops a write that storage refuses and keeps the earlier value', () => {
    prefs.setLook('frost');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => prefs.setLook('dusk')).not.toThrow();
    expect(prefs.look()).toBe('frost');
  });
});

describe('single values', () => {
  it.each([
    ['frost', 'frost'],
    ['dusk', 'dusk'],
    ['system', 'system'],
    ['dark', 'system'],
    [null, 'system'],
  ])('look %j reads as %j', (stored, expected) => {
    writeLocal('dovrel.look', stored);
    expect(prefs.look()).toBe(expected);
  });

  it.each([
    ['  http://127.0.0.1:9000///  ', 'http://127.0.0.1:9000'],
    ['https://team.example/base/', 'https://team.example/base'],
    ['///', null],
    ['   ', null],
  ])('server address %j is stored as %j', (text, stored) => {
    writeLocal('dovrel.server', 'http://before');
    prefs.setServer(text);
    expect(readLocal('dovrel.server')).toBe(stored);
    expect(prefs.server()).toBe(stored ?? '');
  });

  it('stores and removes the token', () => {
    prefs.setToken('abc');
    expect(readLocal('dovrel.token')).toBe('abc');
    prefs.setToken(null);
    expect(readLocal('dovrel.token')).toBeNull();
    expect(prefs.token()).toBeNull();
  });

  it.each([
    ['sessionPlanFirst', null, true],
    ['sessionPlanFirst', '0', false],
    ['sessionPlanFirst', '1', true],
    ['sessionPlanFirst', 'no', true],
    ['sessionDraftPr', null, false],
    ['sessionDraftPr', '1', true],
    ['sessionDraftPr', 'yes', false],
  ] as const)('%s with %j reads %s', (reader, stored, expected) => {
    const key = reader === 'sessionPlanFirst' ? 'dovrel.session-plan-first' : 'dovrel.session-draft-pr';
    writeLocal(key, stored);
    expect(prefs[reader]()).toBe(expected);
  });

  it.each([
    ['taskView', 'dovrel.task-view', 'canvas', 'canvas'],
    ['taskView', 'dovrel.task-view', 'grid', 'board'],
    ['canvasView', 'dovrel.canvas-view', 'list', 'list'],
    ['canvasView', 'dovrel.canvas-view', 'canvas', 'board'],
    ['sessionAudience', 'dovrel.session-audience', 'project', 'project'],
    ['sessionAudience', 'dovrel.session-audience', 'everyone', 'owner'],
  ] as const)('%s reads %j as %j', (reader, key, stored, expected) => {
    writeLocal(key, stored);
    expect(prefs[reader]()).toBe(expected);
  });

  it('removes flags when they are turned off', () => {
    prefs.setSidebarHidden(true);
    prefs.setAboutHidden(true);
    expect([readLocal('dovrel.sidebar-hidden'), readLocal('dovrel.dm-about-hidden')]).toEqual(['1', '1']);
    expect([prefs.sidebarHidden(), prefs.aboutHidden()]).toEqual([true, true]);
    prefs.setSidebarHidden(false);
    prefs.setAboutHidden(false);
    expect([readLocal('dovrel.sidebar-hidden'), readLocal('dovrel.dm-about-hidden')]).toEqual([null, null]);
  });

  it('keeps per-workspace marks apart', () => {
    prefs.skipFirstRun('w1');
    prefs.hideSetupCard('w2');
    expect(readLocal('dovrel.first-run-skipped.w1')).toBe('1');
    expect([prefs.firstRunSkipped('w1'), prefs.firstRunSkipped('w2')]).toEqual([true, false]);
    expect([prefs.setupCardHidden('w1'), prefs.setupCardHidden('w2')]).toEqual([false, true]);
  });
});

describe('lists', () => {
  it('keeps the ten most recent passkeys and moves a re-added one to the end', () => {
    for (let i = 1; i <= 11; i++) prefs.addPasskeyHere(`p${i}`);
    expect(prefs.passkeysHere()).toEqual(['p2', 'p3', 'p4', 'p5', 'p6', 'p7', 'p8', 'p9', 'p10', 'p11']);
    prefs.addPasskeyHere('p5');
    expect(prefs.passkeysHere()).toEqual(['p2', 'p3', 'p4', 'p6', 'p7', 'p8', 'p9', 'p10', 'p11', 'p5']);
  });

  it.each([
    ['["a", 3, null, "b"]', ['a', 'b']],
    ['{"a": 1}', []],
    ['not json', []],
  ])('reads passkeys %j as %j', (stored, expected) => {
    writeLocal('dovrel.passkeys.here', stored);
    expect(prefs.passkeysHere()).toEqual(expected);
  });

  it('keeps the last 30 closed welcome cards before adding one', () => {
    for (let i = 1; i <= 40; i++) prefs.shutWelcome(`p${i}`);
    const stored = readLocal('dovrel.welcome-shut')!.split(',');
    expect(stored).toHaveLength(31);
    expect(stored[0]).toBe('p10');
    expect(stored[30]).toBe('p40');
    expect([prefs.welcomeShut('p9'), prefs.welcomeShut('p10'), prefs.welcomeShut('p4')]).toEqual([false, true, false]);
    // A project id that is a prefix of another is not mistaken for it.
    expect(prefs.welcomeShut('p1')).toBe(false);
  });
});

describe('JSON values', () => {
  it.each([
    [
      '{"finished": true, "show": {"updated": true}}',
      { finished: 'week', group: 'state', show: { number: true, label: true, session: true, who: true, due: true, updated: true } },
    ],
    [
      '{"group": "label", "order": "due", "ascending": true, "finished": "all", "cancelled": true, "empty": true, "show": {"who": false}}',
      {
        group: 'label',
        order: 'due',
        ascending: true,
        finished: 'all',
        cancelled: true,
        empty: true,
        show: { number: true, label: true, session: true, who: false, due: true, updated: false },
      },
    ],
    ['{"group": "colour", "ascending": "yes", "show": 4}', { group: 'state', ascending: false, show: { who: true, updated: false } }],
    ['[1,2]', { group: 'state', finished: 'week' }],
    ['{broken', { order: 'updated' }],
  ])('task display %s merges over the defaults', (stored, expected) => {
    writeLocal('dovrel.task-display.u1:p1', stored);
    expect(prefs.taskDisplay('u1:p1')).toMatchObject(expected);
    expect(prefs.taskDisplay('u2:p1')).toMatchObject({ finished: 'week', show: { updated: false } });
  });

  it.each([
    ['{"kinds": ["approvals"], "background": false}', { kinds: ['approvals'], background: false }],
    ['{"kinds": "approvals", "background": "false"}', { kinds: ['approvals', 'secrets', 'questions', 'mentions', 'direct'], background: true }],
    ['{"kinds": [], "background": 0}', { kinds: [], background: true }],
    [null, { kinds: ['approvals', 'secrets', 'questions', 'mentions', 'direct'], background: true }],
  ])('computer notices %j read as %j', (stored, expected) => {
    writeLocal('dovrel.computer-notices', stored);
    expect(prefs.computerNotices()).toEqual(expected);
  });

  it('reads task drafts and canvas places field by field', () => {
    prefs.setTaskDraft('p1', '{"title": "Fix it", "description": 7}');
    expect(prefs.taskDraft('p1')).toEqual({ title: 'Fix it', description: '' });
    expect(prefs.taskDraft('p2')).toEqual({ title: '', description: '' });
    prefs.setCanvasPlaces('u.p', '{"t1": {"x": 10.4, "y": -3.6}, "t2": {"x": "1", "y": 2}, "t3": null}');
    expect(prefs.canvasPlaces('u.p')).toEqual({ t1: { x: 10, y: -4 } });
    prefs.setCanvasPlaces('u.p', null);
    expect(readLocal('dovrel.canvas-places.u.p')).toBeNull();
  });

  it('merges window display choices over their defaults', () => {
    writeSession('dovrel.session-display', '{"group": "machine", "show": {"opens": false}}');
    expect(sessionDisplay()).toEqual({
      group: 'machine',
      order: 'changed',
      ascending: false,
      show: { who: true, machine: true, opens: false, changed: true },
    });
    writeSession('dovrel.projects.display', '{"last": false}');
    expect(projectsDisplay()).toEqual({ order: 'active', last: false, people: true });
  });
});

describe('panel width', () => {
  it.each([
    [700, 1000, 500, '500'],
    [360, 1000, 360, null],
    [200, 1000, 300, '300'],
    [900, 2000, 640, '640'],
    [450.6, 1200, 451, '451'],
  ])('a resize to %s in a %s-pixel window keeps %s (stored %j)', (width, windowWidth, kept, stored) => {
    writeLocal('dovrel.panel-width', '420');
    expect(storePanelWidth(width, windowWidth)).toBe(kept);
    expect(readLocal('dovrel.panel-width')).toBe(stored);
    expect(panelWidth(windowWidth)).toBe(kept);
  });
});

describe('feature-owned keys', () => {
  it('writes agent names only when one changed', () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    expect(mergeAgentNames({ a1: 'Claude' })).toBe(true);
    expect(mergeAgentNames({ a1: 'Claude' })).toBe(false);
    expect(mergeAgentNames({ a2: 'Codex' })).toBe(true);
    expect(setItem).toHaveBeenCalledTimes(2);
    expect(agentNames()).toEqual({ a1: 'Claude', a2: 'Codex' });
  });

  it('removes held messages when the list empties', () => {
    setCoordHeld('p1', ['one', 'two']);
    expect(coordHeld('p1')).toEqual(['one', 'two']);
    setCoordHeld('p1', []);
    expect(readLocal('dovrel.coord-held.p1')).toBeNull();
  });

  it('counts the feed as seen 24 hours ago until it is opened', () => {
    const now = Date.UTC(2026, 0, 20, 12);
    expect(feedSeen('p1', now)).toBe('2026-01-19T12:00:00.000Z');
    writeLocal('dovrel.feed-seen.p1', 'garbage');
    expect(feedSeen('p1', now)).toBe('2026-01-19T12:00:00.000Z');
  });

  it('lets every reader in the same turn see the new-task title, then forgets it', async () => {
    setNewTitle('Write the docs');
    expect(takeNewTitle()).toBe('Write the docs');
    expect(takeNewTitle()).toBe('Write the docs');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(takeNewTitle()).toBeNull();
  });
});

describe('signals', () => {
  it('carries the detail to listeners of that signal only, until they stop listening', () => {
    const heard: (string | undefined)[] = [];
    const off = onSignal('task-display', (detail) => heard.push(detail));
    const other = vi.fn();
    const offOther = onSignal('new', other);
    signal('task-display', 'u1:p1');
    signal('people-changed');
    off();
    signal('task-display', 'u1:p2');
    offOther();
    expect(heard).toEqual(['u1:p1']);
    expect(other).not.toHaveBeenCalled();
  });

  it('is a window event named with the dovrel: prefix', () => {
    const seen = vi.fn();
    window.addEventListener('dovrel:new', (e) => seen((e as CustomEvent).detail));
    signal('new', 'task');
    expect(seen).toHaveBeenCalledWith('task');
  });
});
