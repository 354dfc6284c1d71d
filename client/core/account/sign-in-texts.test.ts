import { describe, expect, it } from 'vitest';
import type { Me } from '../api/types';
import { isAdmin, slugOfPath } from './records';
import { deviceLabel, isDesktopDevice, passwordSetDetail, signInChips } from './sign-in-texts';

const me = (fields: Partial<Me>): Me => ({
  user: { id: 'u1', display_name: 'Ada Lovelace', email: 'ada@example.com' },
  workspaces: [],
  sends_email: true,
  hold_to_approve: true,
  has_password: false,
  email_waiting: null,
  email_confirmed: true,
  providers: [],
  ...fields,
});
const github = { provider: 'github', email: 'ada@gh.example', linked_at: '2026-03-04T10:00:00Z' };

describe('signs in with', () => {
  it.each([
    ['email server, nothing linked', me({}), [], ['Email link']],
    ['no email, with a password', me({ sends_email: false, has_password: true }), [], ['Password']],
    ['no email, no password', me({ sends_email: false }), [], []],
    [
      'a linked provider and one offered',
      me({ providers: [github] }),
      ['github', 'google'],
      ['GitHub · ada@gh.example', 'Email link', 'Google, not linked'],
    ],
  ])('%s', (_name, m, offered, labels) => {
    expect(signInChips(m, offered).map((c) => c.label)).toEqual(labels);
  });

  it('gives tips for linked and offered providers', () => {
    const chips = signInChips(me({ providers: [github] }), ['google']);
    expect(chips[0].tip).toBe('Linked Mar 4, 2026');
    expect(chips[2]).toMatchObject({ tip: 'Sign in with Google once to link it', dashed: true });
  });
});

describe('password set notice', () => {
  it.each([
    [[], 'You can sign in with it or with Your provider.'],
    [[github], 'You can sign in with it or with GitHub.'],
    [[github, { ...github, provider: 'google' }], 'You can sign in with it or with GitHub and Google.'],
  ])('%#', (providers, text) => {
    expect(passwordSetDetail(me({ providers }))).toBe(text);
  });
});

it.each([
  [null, 'A browser that sent no name', false],
  ['', 'A browser that sent no name', false],
  ['Desktop app on Linux', 'Desktop app on Linux', true],
  ['Chrome on Linux', 'Chrome on Linux', false],
])('device %j reads "%s" (desktop: %s)', (device, label, desktop) => {
  expect(deviceLabel(device)).toBe(label);
  expect(isDesktopDevice(device)).toBe(desktop);
});

describe('admin of the open workspace', () => {
  const spaces = me({
    workspaces: [
      { id: '1', slug: 'acme', name: 'Acme', role: 'member' },
      { id: '2', slug: 'side', name: 'Side', role: 'admin' },
    ],
  });
  it.each([
    ['/w/acme/settings/passkeys', false],
    ['/w/side/settings/passkeys', true],
    ['/w/gone/settings/passkeys', true],
    ['/', true],
  ])('%s: admin %s', (path, admin) => {
    expect(isAdmin(spaces, slugOfPath(path))).toBe(admin);
  });
  it('reads an encoded slug', () => {
    expect(slugOfPath('/w/a%2Fb/settings')).toBe('a/b');
  });
});
