import { describe, expect, it } from 'vitest';
import type { LinkPlace, LinkResult } from '../api/types.ts';
import { afterLink, confirmedButton, confirmedLead, placeLine } from './after-link.ts';

const place = (fields: Partial<LinkPlace>): LinkPlace => ({
  workspace: 'Acme',
  workspace_id: 'w1',
  workspace_slug: 'acme',
  role: 'member',
  invited_by: null,
  projects: [],
  ...fields,
});
const result = (kind: string, places: LinkPlace[] = []): LinkResult => ({
  token: 't',
  kind,
  user: { email: 'new@x.io' },
  places,
});

describe('afterLink', () => {
  it.each([
    ['sign_up', [], { askName: true, confirmed: false, notice: null, goHome: true }],
    ['sign_up', [place({})], { askName: true, confirmed: true, notice: null, goHome: false }],
    ['verify', [], { askName: false, confirmed: true, notice: null, goHome: false }],
    ['sign_in', [], { askName: false, confirmed: false, notice: null, goHome: true }],
    ['magic', [], { askName: false, confirmed: false, notice: null, goHome: true }],
    ['sign_in', [place({})], { askName: false, confirmed: true, notice: null, goHome: false }],
    [
      'change',
      [],
      {
        askName: false,
        confirmed: false,
        notice: { title: 'You sign in with new@x.io now', detail: 'We told your old address too.' },
        goHome: true,
      },
    ],
  ] as const)('%s with %j places', (kind, places, outcome) => {
    expect(afterLink(result(kind, [...places]))).toEqual(outcome);
  });
});

describe('confirmed step', () => {
  it.each([
    [[place({ projects: [{ id: 'p', name: 'Storefront', key: 'STO' }] })], { label: 'Open Storefront', slug: 'acme', key: 'STO' }],
    [[place({}), place({ workspace_slug: 'b', projects: [{ id: 'q', name: 'Bay', key: 'BAY' }] })], { label: 'Open Bay', slug: 'b', key: 'BAY' }],
    [[place({})], { label: 'Open Acme', slug: 'acme', key: null }],
    [[], { label: 'Continue', slug: null, key: null }],
  ])('button for %j', (places, button) => {
    expect(confirmedButton(places)).toEqual(button);
  });

  it.each([
    [place({ role: 'admin' }), 'As an admin'],
    [place({ role: 'guest', invited_by: 'Mira Holt' }), 'Mira Holt invited you, as a guest'],
    [place({ role: 'member', invited_by: { id: 'u', display_name: 'Jo' } }), 'Jo invited you, as a member'],
    [place({ role: 'owner?' }), 'As a guest'],
  ])('place line %#', (p, line) => {
    expect(placeLine(p)).toBe(line);
  });

  it('says whether invites were taken up', () => {
    expect(confirmedLead('a@b.co', [place({})])).toBe('a@b.co is yours. The invites waiting for it are taken up.');
    expect(confirmedLead('a@b.co', [])).toBe('a@b.co is yours. Invites to it join you as soon as they are sent.');
  });
});
