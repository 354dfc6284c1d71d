import { describe, expect, it } from 'vitest';
import type { Project } from '../api/types.ts';
import { parseRoute } from '../routes/route.ts';
import { directUnread, discussUnread } from './rail-dots.ts';
import { badgeText, inboxLinkLabel, inboxTipLine, railProject, routePlace } from './rail-model.ts';

const project = (key: string, extra: Partial<Project> = {}) => ({ id: 'p-' + key, key, name: key, personal: false, status: 'in_progress', ...extra }) as Project;
const projects = [project('ME', { personal: true }), project('DRA', { status: 'draft' }), project('STO'), project('BIL')];

describe('the rail', () => {
  it.each([
    ['/w/a/p/BIL/tasks', null, 'BIL'],
    ['/w/a/p/NOPE/tasks', 'BIL', 'BIL'],
    ['/w/a/p/DRA/home', 'BIL', 'DRA'],
    ['/w/a/inbox', 'DRA', 'STO'],
    ['/w/a/inbox', 'GONE', 'STO'],
    ['/w/a/inbox', null, 'STO'],
  ])('on %s with last %s the project is %s', (path, last, key) => {
    expect(railProject(parseRoute(path), last, projects)?.key).toBe(key);
  });

  it('falls back to the first project, and to none', () => {
    expect(railProject(parseRoute('/w/a/inbox'), null, [projects[0]])?.key).toBe('ME');
    expect(railProject(parseRoute('/w/a/inbox'), null, [])).toBeNull();
  });

  it.each([
    [0, '0', 'Nothing waits on you', 'Inbox'],
    [1, '1', '1 thing waits on you', 'Inbox, 1 waiting'],
    [99, '99', '99 things wait on you', 'Inbox, 99 waiting'],
    [100, '99+', '100 things wait on you', 'Inbox, 100 waiting'],
    [150, '99+', '150 things wait on you', 'Inbox, 150 waiting'],
  ])('inbox %i: badge %s, tip %s, link %s', (n, badge, tip, label) => {
    expect(badgeText(n)).toBe(badge);
    expect(inboxTipLine(n)).toBe(tip);
    expect(inboxLinkLabel(n)).toBe(label);
  });

  it.each([
    ['/w/a/p/STO/sessions/s1', false, 'sessions'],
    ['/w/a/p/STO/history', false, 'home'],
    ['/w/a/p/DRA/tasks', true, 'all'],
    ['/w/a/settings/profile', false, 'settings'],
    ['/w/a/inbox/STO', false, 'inbox'],
  ])('%s highlights %s', (path, draft, place) => {
    expect(routePlace(parseRoute(path), draft)).toBe(place);
  });
});

describe('unread dots', () => {
  it.each([
    [{ threads: [], unread: [] }, false],
    [{ threads: [{ id: 't1' }], unread: [{ thread_id: 't1', count: 2 }] }, true],
    [{ threads: [{ id: 't1', started_with_task: true }], unread: [{ thread_id: 't1', count: 2 }] }, false],
    [undefined, false],
  ])('Discuss %o: %s', (answer, dot) => expect(discussUnread(answer)).toBe(dot));

  const now = Date.parse('2026-12-17T12:00:00Z');
  it.each([
    [[{ unread: 0, muted: null }], false],
    [[{ unread: 3, muted: null }], true],
    [[{ unread: 3, muted: {} }], false],
    [[{ unread: 3, muted: { until: '2026-12-18T00:00:00Z' } }], false],
    [[{ unread: 3, muted: { until: '2026-12-17T00:00:00Z' } }], true],
  ])('People %o: %s', (list, dot) => expect(directUnread(list, now)).toBe(dot));
});
