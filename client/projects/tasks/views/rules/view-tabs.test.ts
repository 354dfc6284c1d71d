import { afterEach, describe, expect, it } from 'vitest';
import { onSignal, prefs, taskDisplaySuffix } from '../../../../core/prefs/preferences.ts';
import { defaultTaskDisplay } from '../../../../core/prefs/shapes.ts';
import { isDefaultDisplay, readDisplay, writeDisplay } from './display-store.ts';
import { ANA, aLive, aTask, factsOf, ME, TODAY } from './fixtures.ts';
import { litTab, parseSavedView, parseSavedViews, viewPill, viewTabs } from './view-tabs.ts';

const facts = factsOf([[3, { sessions: 1, live: aLive({ state: 'idle' }) }]]);
const ctx = { meId: ME.id, today: TODAY, facts };
const tasks = [
  aTask({ number: 1, state: 'ready' }),
  aTask({ number: 2, state: 'ready' }),
  aTask({ number: 3, state: 'claimed', holder: ME }),
  aTask({ number: 4, state: 'cancelled' }),
];

describe('view tabs', () => {
  const views = parseSavedViews({
    views: [
      { id: 'v1', name: 'Mine', owner: ME, shared: false, layout: 'list', filters: [{ key: 'state', op: 'any', values: ['ready'] }], display: { group: 'label' } },
      { id: 'v2', name: 'Theirs', owner: ANA, shared: true, layout: 'odd', filters: 'x', display: { show: { updated: true } } },
      { name: 'no id' },
    ],
  });

  it('reads saved views leniently, merging display over the defaults', () => {
    expect(views.map((v) => [v.id, v.layout, v.filters.length])).toEqual([
      ['v1', 'list', 1],
      ['v2', 'board', 0],
    ]);
    expect(views[1]!.display.show).toEqual({ ...defaultTaskDisplay().show, updated: true });
    expect(parseSavedView({ id: 'x', name: 'n'.repeat(80) })!.name).toHaveLength(60);
  });

  it('counts before the display rule; zero counts are hidden but for All tasks; In review only when present', () => {
    const tabs = viewTabs(tasks, views, ctx);
    expect(tabs.map((t) => [t.label, t.count, t.tip ?? ''])).toEqual([
      ['All tasks', 4, ''],
      ['Needs you', null, 'Blocked on you, or a session of yours asks you something'],
      ['Running', 1, 'Claimed, with a session working'],
      ['In review', 1, 'A session waits for its owner, with no report yet'],
      ['Ready', 2, ''],
      ['Done', null, ''],
      ['Mine', 2, 'Your saved view'],
      ['Theirs', 4, 'Shared by Ana Ortiz'],
    ]);
    expect(viewTabs(tasks, [], { ...ctx, facts: new Map() }).some((t) => t.id === 'in-review')).toBe(false);
  });

  it('lights the active view, else the built-in tab with exactly the filters, else the first', () => {
    const tabs = viewTabs(tasks, views, ctx);
    expect(litTab(tabs, 'v2', [])).toBe('view:v2');
    expect(litTab(tabs, null, [])).toBe('all');
    expect(litTab(tabs, null, [{ key: 'state', op: 'any', values: ['ready'] }])).toBe('ready');
    expect(litTab(tabs, null, [{ key: 'waiting' }])).toBe('needs-you');
    expect(litTab(tabs, 'gone', [{ key: 'state', op: 'none', values: ['ready'] }])).toBe('all');
  });

  it('names who sees the view', () => {
    expect(viewPill(views[0]!, ME.id, 'Northwind')).toBe('Only you');
    expect(viewPill({ ...views[0]!, shared: true }, ME.id, 'Northwind')).toBe('Everyone in Northwind');
    expect(viewPill(views[1]!, ME.id, 'Northwind')).toBe('Shared by Ana Ortiz');
  });
});

describe('display storage', () => {
  afterEach(() => localStorage.clear());

  it('writes at once per person and project, announces when asked, and reads unreadable contents as defaults', () => {
    const heard: (string | undefined)[] = [];
    const stop = onSignal('task-display', (d) => heard.push(d));
    const changed = { ...defaultTaskDisplay(), group: 'label' as const };
    writeDisplay(ME.id, 'p1', changed);
    expect(readDisplay(ME.id, 'p1').group).toBe('label');
    expect(readDisplay(ME.id, 'p2')).toEqual(defaultTaskDisplay());
    expect(heard).toEqual([]);
    writeDisplay(ME.id, 'p1', changed, true);
    expect(heard).toEqual([taskDisplaySuffix(ME.id, 'p1')]);
    stop();
    localStorage.setItem(`dovrel.task-display.${taskDisplaySuffix(ME.id, 'p3')}`, '{nope');
    expect(isDefaultDisplay(readDisplay(ME.id, 'p3'))).toBe(true);
    localStorage.setItem(`dovrel.task-display.${taskDisplaySuffix(ME.id, 'p4')}`, JSON.stringify({ finished: true, order: 'due' }));
    expect(readDisplay(ME.id, 'p4')).toEqual({ ...defaultTaskDisplay(), order: 'due' });
  });

  it('reads an unknown layout as the board', () => {
    localStorage.setItem('dovrel.task-view', 'graph');
    expect(prefs.taskView()).toBe('board');
  });
});
