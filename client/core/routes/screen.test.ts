import { describe, expect, it } from 'vitest';
import { aProject } from '../api/fixtures';
import type { Project, Workspace } from '../api/types';
import { parseRoute } from './route';
import { chooseScreen, type ScreenChoice, type StoredChoices, type WorkspaceData } from './screen';

const workspace = (slug: string, id = `id-${slug}`): Workspace => ({ id, slug, name: slug.toUpperCase(), role: 'member' });
const project = (key: string, extra: Partial<Project> = {}): Project => aProject(key, { id: `pid-${key}`, color: '#E0704F', ...extra });

const me = { workspaces: [workspace('acme'), workspace('beta')] };
const loaded = (...projects: Project[]): WorkspaceData => ({ status: 'loaded', projects });
const choices = (extra: Partial<StoredChoices> = {}): StoredChoices => ({
  lastWorkspace: null,
  lastProject: null,
  firstRunSkipped: () => false,
  ...extra,
});

function choose(path: string, data: WorkspaceData, stored = choices(), search = '', who = me): ScreenChoice {
  return chooseScreen({ route: parseRoute(path, search), me: who, data, choices: stored, search });
}

describe('choosing the screen', () => {
  it('asks a user with no workspace to set one up', () => {
    expect(choose('/w/acme', loaded(), choices(), '', { workspaces: [] }).screen).toEqual({ kind: 'workspace-setup' });
  });

  it.each([
    ['/', null, '/w/acme'],
    ['/', 'beta', '/w/beta'],
    ['/', 'gone', '/w/acme'],
    ['/w/unknown/p/STO/tasks', 'beta', '/w/beta'],
    ['/sign-in', null, '/w/acme'],
  ])('%s with "dovrel.workspace" %s opens %s', (path, last, target) => {
    const choice = choose(path, { status: 'loading' }, choices({ lastWorkspace: last }));
    expect(choice.screen).toEqual({ kind: 'opening' });
    expect(choice.replace).toBe(target);
    expect(choice.remember).toBeUndefined();
  });

  it('remembers the workspace, and the key of a project route once the project is found there', () => {
    expect(choose('/w/beta/inbox', loaded(project('A'))).remember).toEqual({ workspace: 'beta' });
    expect(choose('/w/acme/p/STO/tasks', loaded(project('STO'))).remember).toEqual({ workspace: 'acme', project: 'STO' });
    expect(choose('/w/acme/p/DRA/home', loaded(project('DRA', { status: 'draft' }))).remember).toEqual({ workspace: 'acme', project: 'DRA' });
    // Still loading, a key from another workspace, a key that names nothing: the stored project stays.
    expect(choose('/w/acme/p/STO/tasks', { status: 'loading' }).remember).toEqual({ workspace: 'acme' });
    expect(choose('/w/beta/p/STO/home', loaded(project('BIR'))).remember).toEqual({ workspace: 'beta' });
    expect(choose('/w/acme/p/STO/tasks', { status: 'failed', message: 'No.' }).remember).toEqual({ workspace: 'acme' });
  });

  it.each([
    ['/w/acme/p/STO/tasks', { status: 'loading' } as WorkspaceData, { kind: 'loading' }],
    ['/w/acme/inbox', { status: 'failed', message: 'Nope.' } as WorkspaceData, { kind: 'workspace-failed', message: 'Nope.' }],
  ])('%s waits for the projects and members', (path, data, screen) => {
    expect(choose(path, data).screen).toEqual(screen);
  });

  it.each([
    ['no projects', [], false, { kind: 'first-run' }, undefined],
    ['no projects, first run skipped', [], true, { kind: 'projects' }, '/w/acme/projects'],
    ['projects', [project('ME', { personal: true }), project('STO'), project('X')], false, { kind: 'loading' }, '/w/acme/p/STO/home'],
    ['only personal projects', [project('ME', { personal: true })], false, { kind: 'loading' }, '/w/acme/p/ME/home'],
  ])('the workspace route with %s', (_name, projects, skipped, screen, replace) => {
    const choice = choose('/w/acme', loaded(...projects), choices({ firstRunSkipped: (id) => skipped && id === 'id-acme' }));
    expect(choice.screen).toEqual(screen);
    expect(choice.replace).toBe(replace);
  });

  it.each([
    ['?setup=agent', [project('STO')], true, { kind: 'first-run', step: 'agent' }],
    ['?setup=workspace', [], false, { kind: 'first-run', step: 'machine' }],
    ['?setup=ready&x=1', [project('STO')], false, { kind: 'first-run', step: 'ready' }],
    ['?setup=nonsense', [project('STO')], false, { kind: 'loading' }],
  ])('the workspace route with %s resumes the first run at that step, projects or skip aside', (search, projects, skipped, screen) => {
    const choice = choose('/w/acme', loaded(...projects), choices({ firstRunSkipped: () => skipped }), search);
    expect(choice.screen).toEqual(screen);
    if (screen.kind === 'first-run') expect(choice.replace).toBeUndefined();
  });

  it('says an unknown project does not exist, and opens a draft in its composer whatever the tab', () => {
    expect(choose('/w/acme/p/NOPE/tasks', loaded(project('STO'))).screen).toEqual({ kind: 'no-such-project' });
    const draft = project('DRA', { status: 'draft' });
    expect(choose('/w/acme/p/DRA/tasks/3', loaded(draft)).screen).toEqual({ kind: 'draft', project: draft });
  });

  it.each([
    ['/w/acme/p/STO/home', '', { view: 'home' }],
    ['/w/acme/p/STO/discuss', '', { view: 'discuss' }],
    ['/w/acme/p/STO/discuss/t1', '', { view: 'thread', threadId: 't1' }],
    ['/w/acme/p/STO/discuss/mentions', '', { view: 'mentions' }],
    ['/w/acme/p/STO/discuss/mentions/t1', '', { view: 'mentions', threadId: 't1' }],
    ['/w/acme/p/STO/tasks', '', { view: 'tasks' }],
    ['/w/acme/p/STO/tasks/12', '', { view: 'task', number: 12 }],
    ['/w/acme/p/STO/tasks/0', '', { view: 'tasks' }],
    ['/w/acme/p/STO/tasks/reports/r1', '', { view: 'report', reportId: 'r1' }],
    ['/w/acme/p/STO/sessions', '', { view: 'sessions' }],
    ['/w/acme/p/STO/sessions/new', '', { view: 'new-session' }],
    ['/w/acme/p/STO/sessions/s1', '', { view: 'session', sessionId: 's1' }],
    ['/w/acme/p/STO/sessions/s1/review', '', { view: 'review', sessionId: 's1' }],
    ['/w/acme/p/STO/bots', '', { view: 'bots' }],
    ['/w/acme/p/STO/bots/new', '', { view: 'new-bot' }],
    ['/w/acme/p/STO/bots/b1', '', { view: 'bot', botId: 'b1' }],
    ['/w/acme/p/STO/bots/b1/talk', '', { view: 'bot-talk', botId: 'b1' }],
    ['/w/acme/p/STO/people', '', { view: 'people' }],
    ['/w/acme/p/STO/people', '?c=c9&m=m1', { view: 'person', conversationId: 'c9' }],
    ['/w/acme/p/STO/people/u1', '', { view: 'person', userId: 'u1' }],
    ['/w/acme/p/STO/canvas/ref1', '', { view: 'canvas', referenceId: 'ref1' }],
    ['/w/acme/p/STO/context', '', { view: 'context' }],
    ['/w/acme/p/STO/history', '', { view: 'history' }],
  ])('%s%s shows %o', (path, search, view) => {
    const sto = project('STO');
    const screen = choose(path, loaded(sto), choices(), search).screen;
    expect(screen).toMatchObject({ kind: 'project', project: sto, tab: path.split('/')[5] });
    expect(screen.kind === 'project' && screen.view).toEqual(view);
  });

  it.each([
    ['route key wins over the stored project', '/w/acme/settings/connections/STO', 'OTHER', 'STO'],
    ['stored project', '/w/acme/settings/secrets', 'OTHER', 'OTHER'],
    ['stored project that is gone', '/w/acme/settings/secrets', 'GONE', 'TEAM'],
    ['first non-personal project', '/w/acme/settings/general', null, 'TEAM'],
  ])('settings: %s', (_name, path, last, key) => {
    const projects = [project('ME', { personal: true }), project('TEAM'), project('STO'), project('OTHER')];
    const choice = choose(path, loaded(...projects), choices({ lastProject: last }));
    expect(choice.screen).toMatchObject({ kind: 'settings', project: { key } });
  });

  it('settings: a project page with no project, while loading, and an account page at once', () => {
    expect(choose('/w/acme/settings/secrets', loaded()).screen).toEqual({
      kind: 'settings', page: 'secrets', project: null, waiting: 'There is no project to keep secrets for yet', known: null,
    });
    expect(choose('/w/acme/settings/secrets', { status: 'loading' }).screen).toEqual({
      kind: 'settings', page: 'secrets', project: null, waiting: 'Loading', known: null,
    });
    expect(choose('/w/acme/settings/nowhere', { status: 'loading' }).screen).toEqual({ kind: 'settings', page: 'members', project: null, known: null });
  });

  it.each(['/w/acme/settings/profile', '/w/acme/settings/members', '/w/acme/settings/secrets', '/w/acme/settings/connections/STO'])(
    'settings: %s says the workspace could not be loaded',
    (path) => {
      expect(choose(path, { status: 'failed', message: 'The store is down.' }).screen).toEqual({
        kind: 'workspace-failed', message: 'The store is down.',
      });
    },
  );

  it.each([
    ['/w/acme/settings/profile', 'OTHER', 'OTHER'],
    ['/w/acme/settings/members', null, 'TEAM'],
    ['/w/acme/settings/api', 'GONE', 'TEAM'],
  ])('settings: the account and workspace page %s still knows a project (stored %s)', (path, last, key) => {
    const projects = [project('ME', { personal: true }), project('TEAM'), project('OTHER')];
    const screen = choose(path, loaded(...projects), choices({ lastProject: last })).screen;
    expect(screen).toMatchObject({ kind: 'settings', project: null, known: { key } });
    expect(choose(path, loaded(), choices({ lastProject: last })).screen).toMatchObject({ kind: 'settings', project: null, known: null });
  });

  it('inbox with its project filter, projects, and connect', () => {
    expect(choose('/w/acme/inbox/STO', loaded()).screen).toEqual({ kind: 'inbox', projectKey: 'STO' });
    expect(choose('/w/acme/projects', loaded()).screen).toEqual({ kind: 'projects' });
    expect(choose('/connect', loaded(), choices(), '?code=X1').screen).toEqual({ kind: 'connect', code: 'X1' });
  });

  it.each([
    ['/w/acme/p/OLD/tasks/4', '', '/w/acme/p/NEW/tasks/4'],
    ['/w/acme/p/OLD/home', '', '/w/acme/p/NEW/home'],
    ['/w/acme/p/OLD/people', '?c=c1', '/w/acme/p/NEW/people?c=c1'],
  ])('an address under an old key, %s%s, moves to %s', (path, search, target) => {
    const choice = choose(path, loaded(project('NEW', { old_keys: ['OLD'] }), project('OTHER')), choices(), search);
    expect(choice.screen).toEqual({ kind: 'loading' });
    expect(choice.replace).toBe(target);
    // A key that is nobody's, now or before, still names nothing.
    expect(choose('/w/acme/p/GONE/home', loaded(project('NEW', { old_keys: ['OLD'] }))).screen).toEqual({ kind: 'no-such-project' });
  });

  it('a key in use now wins over the same key from before', () => {
    const choice = choose('/w/acme/p/SHOP/home', loaded(project('NEW', { old_keys: ['SHOP'] }), project('SHOP')));
    expect(choice.screen).toMatchObject({ kind: 'project', project: { key: 'SHOP' } });
  });
});
