import { describe, expect, it } from 'vitest';
import { routes } from './builders';
import { canonicalAddress, parseRoute, settingsGroups, viewKind, type Route } from './route';

describe('parsing a path', () => {
  it.each<[string, Route]>([
    ['/', { name: 'home' }],
    ['', { name: 'home' }],
    ['/anything/else', { name: 'home' }],
    ['/w', { name: 'home' }],
    ['/sign-in', { name: 'auth' }],
    ['/sign-in/extra', { name: 'auth' }],
    ['/w/acme', { name: 'workspace', slug: 'acme' }],
    ['//w//acme//', { name: 'workspace', slug: 'acme' }],
    ['/w/acme/elsewhere/9', { name: 'workspace', slug: 'acme' }],
    ['/w/acme/p', { name: 'workspace', slug: 'acme' }],
    ['/w/acme/projects', { name: 'projects', slug: 'acme' }],
    ['/w/acme/inbox', { name: 'inbox', slug: 'acme' }],
    ['/w/acme/inbox/STO', { name: 'inbox', slug: 'acme', project: 'STO' }],
    ['/w/acme/settings', { name: 'settings', slug: 'acme', page: 'members' }],
    ['/w/acme/settings/nowhere', { name: 'settings', slug: 'acme', page: 'members' }],
    ['/w/acme/settings/profile/STO', { name: 'settings', slug: 'acme', page: 'profile' }],
    ['/w/acme/settings/connections/STO', { name: 'settings', slug: 'acme', page: 'connections', key: 'STO' }],
    ['/w/acme/settings/agent-keys', { name: 'settings', slug: 'acme', page: 'agent-keys' }],
    ['/w/acme/p/STO', { name: 'project', slug: 'acme', key: 'STO', tab: 'home' }],
    ['/w/acme/p/STO/home/ignored', { name: 'project', slug: 'acme', key: 'STO', tab: 'home' }],
    ['/w/acme/p/STO/threads/42', { name: 'project', slug: 'acme', key: 'STO', tab: 'discuss', item: '42' }],
    ['/w/acme/p/STO/overview', { name: 'project', slug: 'acme', key: 'STO', tab: 'home' }],
    ['/w/acme/p/STO/dore/abc', { name: 'project', slug: 'acme', key: 'STO', tab: 'sessions', item: 'abc' }],
    ['/w/acme/p/STO/nonsense/9', { name: 'project', slug: 'acme', key: 'STO', tab: 'home' }],
    ['/w/acme/p/STO/discuss/mentions/t1', { name: 'project', slug: 'acme', key: 'STO', tab: 'discuss', item: 'mentions', sub: 't1' }],
    ['/w/acme/p/STO/discuss/t1/extra', { name: 'project', slug: 'acme', key: 'STO', tab: 'discuss', item: 't1' }],
    ['/w/acme/p/STO/bots/b1/talk', { name: 'project', slug: 'acme', key: 'STO', tab: 'bots', item: 'b1', sub: 'talk' }],
    ['/w/acme/p/STO/tasks/reports/r1', { name: 'project', slug: 'acme', key: 'STO', tab: 'tasks', item: 'reports', sub: 'r1' }],
    ['/w/acme/p/STO/tasks/12/x', { name: 'project', slug: 'acme', key: 'STO', tab: 'tasks', item: '12' }],
    ['/w/acme/p/STO/sessions/new/x', { name: 'project', slug: 'acme', key: 'STO', tab: 'sessions', item: 'new' }],
    ['/w/acme/p/STO/sessions/abc/review', { name: 'project', slug: 'acme', key: 'STO', tab: 'sessions', item: 'abc', sub: 'review' }],
    ['/w/acme/p/STO/people/u1/more', { name: 'project', slug: 'acme', key: 'STO', tab: 'people', item: 'u1' }],
    ['/w/a%2Fb/p/K%20Y/canvas/r%201', { name: 'project', slug: 'a/b', key: 'K Y', tab: 'canvas', item: 'r 1' }],
    ['/w/a%2Fb', { name: 'workspace', slug: 'a/b' }],
    ['/w/100%/inbox', { name: 'inbox', slug: '100%' }],
  ])('%s', (path, route) => {
    expect(parseRoute(path)).toEqual(route);
  });

  it('reads the connect code from the query', () => {
    expect(parseRoute('/connect', '?code=AB%2012')).toEqual({ name: 'connect', code: 'AB 12' });
    expect(parseRoute('/connect', '')).toEqual({ name: 'connect', code: '' });
  });
});

describe('canonical project addresses', () => {
  it.each([
    ['/w/acme/p/STO/threads/42', '/w/acme/p/STO/discuss/42'],
    ['/w/acme/p/STO/nonsense/9', '/w/acme/p/STO/home'],
    ['/w/acme/p/STO', '/w/acme/p/STO/home'],
    ['/w/acme/p/STO/dore/s1/review', '/w/acme/p/STO/sessions/s1/review'],
    ['/w/a%2Fb/p/STO/overview', '/w/a%2Fb/p/STO/home'],
    ['/w/acme/p/STO/threads/a%2Fb', '/w/acme/p/STO/discuss/a%2Fb'],
    ['/w/acme/p/STO/tasks/4', null],
    ['/w/acme/p/STO/home', null],
    ['/w/acme/inbox', null],
    ['/', null],
  ])('%s -> %s', (path, canonical) => {
    expect(canonicalAddress(path)).toBe(canonical);
  });

  it('keeps the query', () => {
    expect(canonicalAddress('/w/acme/p/STO', '?new=1')).toBe('/w/acme/p/STO/home?new=1');
  });
});

describe('builders', () => {
  it.each([
    [routes.auth(), '/sign-in'],
    [routes.workspace('a/b'), '/w/a%2Fb'],
    [routes.projects('acme'), '/w/acme/projects'],
    [routes.inbox('acme'), '/w/acme/inbox'],
    [routes.inbox('acme', 'S/T'), '/w/acme/inbox/S%2FT'],
    [routes.settings('acme'), '/w/acme/settings/members'],
    [routes.settings('acme', 'passkeys'), '/w/acme/settings/passkeys'],
    [routes.projectSettings('acme', 'bots', 'S T'), '/w/acme/settings/bots/S%20T'],
    [routes.secrets('acme', 'STO'), '/w/acme/settings/secrets/STO'],
    [routes.general('acme', 'STO'), '/w/acme/settings/general/STO'],
    [routes.environment('acme', 'STO'), '/w/acme/settings/environment/STO'],
    [routes.project('acme', 'STO'), '/w/acme/p/STO/home'],
    [routes.project('a b', 'S/T', 'history'), '/w/a%20b/p/S%2FT/history'],
    [routes.task('acme', 'STO', 12), '/w/acme/p/STO/tasks/12'],
    [routes.report('acme', 'STO', 'r1'), '/w/acme/p/STO/tasks/reports/r1'],
    [routes.reference('acme', 'STO', 'ref1'), '/w/acme/p/STO/canvas/ref1'],
    [routes.thread('acme', 'STO', 't1'), '/w/acme/p/STO/discuss/t1'],
    [routes.mentions('acme', 'STO'), '/w/acme/p/STO/discuss/mentions'],
    [routes.mentions('acme', 'STO', 't1'), '/w/acme/p/STO/discuss/mentions/t1'],
    [routes.session('acme', 'STO', 's1'), '/w/acme/p/STO/sessions/s1'],
    [routes.sessionReview('acme', 'STO', 's1'), '/w/acme/p/STO/sessions/s1/review'],
    [routes.newSession('acme', 'STO'), '/w/acme/p/STO/sessions/new'],
    [routes.bot('acme', 'STO', 'b1'), '/w/acme/p/STO/bots/b1'],
    [routes.botTalk('acme', 'STO', 'b1'), '/w/acme/p/STO/bots/b1/talk'],
    [routes.newBot('acme', 'STO'), '/w/acme/p/STO/bots/new'],
    [routes.person('acme', 'STO', 'u1'), '/w/acme/p/STO/people/u1'],
    [routes.view('acme', 'STO', 'context', 'memory'), '/w/acme/p/STO/context/memory'],
  ])('%s', (built, expected) => {
    expect(built).toBe(expected);
  });

  it('round-trips through the parser', () => {
    expect(parseRoute(routes.sessionReview('a/b', 'K', 's1'))).toEqual({
      name: 'project', slug: 'a/b', key: 'K', tab: 'sessions', item: 's1', sub: 'review',
    });
    expect(parseRoute(routes.projectSettings('a/b', 'secrets', 'K/2'))).toEqual({
      name: 'settings', slug: 'a/b', page: 'secrets', key: 'K/2',
    });
  });
});

describe('view kinds and settings groups', () => {
  it.each([
    ['/w/acme/inbox', 'inbox'],
    ['/w/acme/settings/profile', 'settings'],
    ['/w/acme/projects', 'all'],
    ['/w/acme/p/STO/discuss', 'discuss'],
    ['/w/acme/p/STO/tasks/3', 'tasks'],
    ['/w/acme/p/STO/sessions', 'dore'],
    ['/w/acme/p/STO/bots', 'bots'],
    ['/w/acme/p/STO/people', 'people'],
    ['/w/acme/p/STO/canvas', 'home'],
    ['/w/acme/p/STO/history', 'home'],
    ['/w/acme', 'home'],
    ['/sign-in', 'home'],
  ])('%s is %s', (path, kind) => {
    expect(viewKind(parseRoute(path))).toBe(kind);
  });

  it('offers Permissions only when a project is known', () => {
    const workspacePages = (known: boolean) => settingsGroups(known)[2].pages.map((p) => p.label);
    expect(workspacePages(false)).toEqual(['People', 'Machines', 'Agent keys', 'Billing']);
    expect(workspacePages(true)).toEqual(['People', 'Machines', 'Agent keys', 'Billing', 'Permissions']);
    expect(settingsGroups(true).map((g) => g.heading)).toEqual(['Your account', 'This project', 'Workspace']);
  });
});
