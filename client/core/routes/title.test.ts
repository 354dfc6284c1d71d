import { describe, expect, it } from 'vitest';
import { parseRoute } from './route';
import { inboxCount, mainHeading, pageTitle, placeDescription } from './title';

describe('page title and heading', () => {
  it.each([
    ['/sign-in', {}, 'Sign in · Dovrel Dore'],
    ['/w/acme/p/STO/sessions/s1', { projectName: 'Storefront', workspaceName: 'Acme' }, 'Dore · Storefront · Dovrel Dore'],
    ['/w/acme/p/STO/tasks', { projectName: 'Storefront', inboxCount: 3 }, '(3) Tasks · Storefront · Dovrel Dore'],
    ['/w/acme/inbox', { projectName: 'Storefront', workspaceName: 'Acme', inboxCount: 0 }, 'Inbox · Acme · Dovrel Dore'],
    ['/w/acme/settings/profile', { workspaceName: 'Acme' }, 'Settings · Acme · Dovrel Dore'],
    ['/w/acme/projects', { workspaceName: 'Acme', inboxCount: 120 }, '(120) All projects · Acme · Dovrel Dore'],
    ['/w/acme', { workspaceName: 'Acme' }, 'Acme · Dovrel Dore'],
    ['/', {}, 'Dovrel Dore'],
  ])('%s', (path, context, title) => {
    expect(pageTitle(parseRoute(path), context)).toBe(title);
  });

  it('joins label and project name for the hidden heading', () => {
    expect(mainHeading(parseRoute('/w/acme/p/STO/discuss'), 'Storefront')).toBe('Discuss, Storefront');
    expect(mainHeading(parseRoute('/w/acme/inbox'), 'Storefront')).toBe('Inbox');
  });

  it('counts the inbox: every list, and mentions only while new', () => {
    expect(
      inboxCount({
        items: [1, 2],
        memory: [1],
        permissions: [1],
        secrets: [],
        pulls: [1],
        mentions: [{ state: 'new' }, { state: 'read' }, { state: 'new' }, null],
      }),
    ).toBe(7);
    expect(inboxCount(null)).toBe(0);
    expect(inboxCount({ items: [1] })).toBe(1);
  });
});

describe('place description', () => {
  it.each([
    ['/w/acme/settings/agent-keys', null, { icon: 'settings', text: 'Settings, Agent keys' }],
    ['/w/acme/settings/secrets/STO', 'Storefront', { icon: 'settings', text: 'Settings, Secrets, Storefront' }],
    ['/w/acme/p/STO/tasks/4', 'Storefront', { icon: 'tasks', text: 'Tasks board, Storefront' }],
    ['/w/acme/p/STO/sessions', 'Storefront', { icon: 'dore', text: 'Dore, Storefront' }],
    ['/w/acme/p/STO/canvas', 'Storefront', { icon: 'home', text: 'Canvas, Storefront' }],
    ['/w/acme/inbox', null, { icon: 'inbox', text: 'Inbox' }],
    ['/w/acme/projects', null, { icon: 'all', text: 'All projects' }],
  ])('%s', (path, projectName, description) => {
    expect(placeDescription(parseRoute(path), projectName)).toEqual(description);
  });
});
