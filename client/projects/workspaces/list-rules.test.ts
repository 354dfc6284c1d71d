import { describe, expect, it } from 'vitest';
import { aProject, aSummary } from '../../core/api/fixtures.ts';
import type { Project, ProjectSummary } from '../../core/api/types.ts';
import { displayDiffers, emptyState, lastActive, listTabs, shownProjects, showsNewCard, statusQuery, stopShowingOnly, type ListQuery } from './list-rules.ts';

const project = aProject;
const me = { id: 'u-me', display_name: 'Me' };
const other = { id: 'u-ana', display_name: 'Ana' };
const summary = (key: string, extra: Partial<ProjectSummary> = {}): ProjectSummary => aSummary(key, { people: [me], ...extra });

const projects = [
  project('SHOP', { name: 'Storefront', created_at: '2026-01-05T00:00:00Z' }),
  project('API', { name: 'Billing', created_at: '2026-01-02T00:00:00Z' }),
  project('OLD', { name: 'Old site', status: 'archived' }),
  project('DRF', { name: 'Mobile draft', status: 'draft', created_at: '2026-01-03T00:00:00Z' }),
  project('PAU', { name: 'Paused thing', status: 'paused', created_at: '2026-01-04T00:00:00Z' }),
];
const summaries = new Map([
  ['p-SHOP', summary('SHOP', { waiting_on_you: 2, people: [me, other], last: { created_at: '2026-02-01T00:00:00Z' } })],
  ['p-API', summary('API', { review: 1, sessions_running: 1, last: { created_at: '2026-03-01T00:00:00Z' } })],
  ['p-DRF', summary('DRF')],
  ['p-PAU', summary('PAU', { sessions_running: 2, people: [other] })],
]);
const q = (extra: Partial<ListQuery> = {}): ListQuery => ({ status: null, text: '', filters: [], order: 'active', userId: 'u-me', ...extra });
const keys = (extra: Partial<ListQuery>) => shownProjects(projects, summaries, q(extra)).map((p) => p.key);

describe('the project list', () => {
  it.each([
    ['no status: every project but the archived, newest activity first', {}, ['API', 'SHOP', 'PAU', 'DRF']],
    ['status archived', { status: 'archived' as const }, ['OLD']],
    ['status draft', { status: 'draft' as const }, ['DRF']],
    ['a name part, any case', { text: 'STORE' }, ['SHOP']],
    ['a key exactly', { text: 'api' }, ['API']],
    ['a key part is not a key', { text: 'AP' }, []],
    ['nothing', { text: 'zzz' }, []],
    ['waiting on you counts review too', { filters: ['waiting' as const] }, ['API', 'SHOP']],
    ['agents running', { filters: ['running' as const] }, ['API', 'PAU']],
    ['with other people', { filters: ['team' as const] }, ['SHOP', 'PAU']],
    ['waiting on you and with other people: both must hold', { filters: ['waiting' as const, 'team' as const] }, ['SHOP']],
    ['order by name', { order: 'name' as const }, ['API', 'DRF', 'PAU', 'SHOP']],
    ['order by waiting, ties by activity', { order: 'waiting' as const }, ['SHOP', 'API', 'PAU', 'DRF']],
  ])('%s', (_name, extra, expected) => {
    expect(keys(extra)).toEqual(expected);
  });

  it('a filter passes nothing whose summary is not known', () => {
    expect(shownProjects([project('NEW')], new Map(), q({ filters: ['team'] }))).toEqual([]);
  });

  it('last activity is the last event, else the creation', () => {
    expect(lastActive(projects[0], summaries.get('p-SHOP'))).toBe(Date.parse('2026-02-01T00:00:00Z'));
    expect(lastActive(projects[0], undefined)).toBe(Date.parse('2026-01-05T00:00:00Z'));
  });

  it('tabs count non-archived under All, show no zero counts, and Archived only when there is one', () => {
    expect(listTabs(projects)).toEqual([
      { status: null, label: 'All', count: 4 },
      { status: 'in_progress', label: 'In progress', count: 2 },
      { status: 'draft', label: 'Drafts', count: 1 },
      { status: 'paused', label: 'Paused', count: 1 },
      { status: 'completed', label: 'Completed', count: null },
      { status: 'archived', label: 'Archived', count: 1 },
    ]);
    expect(listTabs([project('A')]).map((t) => t.label)).toEqual(['All', 'In progress', 'Drafts', 'Paused', 'Completed']);
  });

  it.each([
    ['?status=paused', 'paused'],
    ['status=completed', 'completed'],
    ['?status=nonsense', null],
    ['', null],
  ])('query %s shows status %s', (search, status) => expect(statusQuery(search)).toBe(status));

  it.each([
    ['no project at all', [], q(), false, { kind: 'none-yet', guest: false }],
    ['no project at all, as a guest', [], q(), true, { kind: 'none-yet', guest: true }],
    ['a search', projects, q({ text: 'zzz ' }), false, { kind: 'no-match', text: 'No project matches “zzz”.' }],
    ['a status', projects, q({ status: 'completed' }), false, { kind: 'no-match', text: 'No project is completed.' }],
    ['a status in two words', projects, q({ status: 'in_progress' }), false, { kind: 'no-match', text: 'No project is in progress.' }],
    ['a filter', projects, q({ filters: ['running'] }), false, { kind: 'no-match', text: 'No project matches the filter.' }],
  ])('empty with %s', (_name, all, query, guest, state) => {
    expect(emptyState(all, 0, query, guest)).toEqual(state);
    expect(emptyState(all, 1, query, guest)).toBeNull();
  });

  it.each([
    [q(), false, true],
    [q(), true, false],
    [q({ text: 'a' }), false, false],
    [q({ status: 'in_progress' }), false, false],
    [q({ filters: ['team'] }), false, false],
  ])('the New project card with %j, guest %s: %s', (query, guest, shown) => {
    expect(showsNewCard(query, guest)).toBe(shown);
  });

  it('offers Reset only when the display is not the default', () => {
    expect(displayDiffers({ order: 'active', last: true, people: true })).toBe(false);
    expect(displayDiffers({ order: 'name', last: true, people: true })).toBe(true);
    expect(displayDiffers({ order: 'active', last: false, people: true })).toBe(true);
    expect(displayDiffers({ order: 'active', last: true, people: false })).toBe(true);
  });

  it('names the chip removers', () => {
    expect(stopShowingOnly('waiting')).toBe('Stop showing only waiting on you');
    expect(stopShowingOnly('team')).toBe('Stop showing only with other people');
  });
});
