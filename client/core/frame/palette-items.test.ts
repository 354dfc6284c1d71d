import { describe, expect, it } from 'vitest';
import type { Project } from '../api/types.ts';
import { findDelay, moveSelection, paletteItems, type PaletteContext } from './palette-items.ts';

const project = (key: string, name: string, status = 'in_progress') => ({ id: 'p-' + key, key, name, status, personal: false }) as Project;

const ctx: PaletteContext = {
  slug: 'acme',
  userId: 'u-me',
  projects: [project('STO', 'Storefront'), project('BIL', 'Billing'), project('OLD', 'Old store', 'archived'), project('DRF', 'Store draft', 'draft')],
  members: [
    { user: { id: 'u-me', display_name: 'Stone Me' }, role: 'admin' },
    { user: { id: 'u-1', display_name: 'Maya Stoll' }, role: 'admin' },
    { user: { id: 'u-2', display_name: 'Tomás' }, role: 'member' },
  ],
  projectKey: 'STO',
  inboxCount: 4,
  mayInvite: true,
  shownLook: 'dusk',
  panelExists: true,
  panelShown: true,
};

const labels = (items: ReturnType<typeof paletteItems>) => items.map((i) => `${i.group}: ${i.label}`);

describe('find palette items', () => {
  it('without a query lists the commands in their groups', () => {
    expect(labels(paletteItems('  ', null, ctx))).toEqual([
      'Start: New task',
      'Start: New session',
      'Start: New project',
      'Go to: Inbox',
      'Go to: Discuss',
      'Go to: Tasks',
      'Go to: History',
      'You: Invite people',
      'You: Switch to Frost',
      'You: Settings',
    ]);
    expect(paletteItems('', null, ctx)[3].note).toBe('4 waiting on you');
  });

  it('"sto" finds a project by its key, people by name, and orders groups, then commands', () => {
    const result = { tasks: [{ project_key: 'STO', number: 7, title: 'Stock counts', name: 'STO-7' }], sessions: [], bots: [{ id: 'b1', name: 'Stocktaker', project_key: 'BIL' }], references: [] };
    const items = paletteItems('Sto', result, ctx);
    expect(labels(items)).toEqual([
      'Tasks: Stock counts',
      'Projects: Storefront',
      'Projects: Old store · archived',
      'People: Maya Stoll',
      'Bots: Stocktaker',
      'Commands: History',
      'Commands: New task “Sto”',
      'Commands: Search Discuss for “Sto”',
    ]);
    expect(items[0].address).toBe('/w/acme/p/STO/tasks/7');
    expect(items[0].mark).toEqual([0, 3]);
    expect(items[2].mark).toEqual([4, 7]);
    expect(items[3]).toMatchObject({ note: 'admin · direct message', address: '/w/acme/p/STO/people/u-1', mark: [5, 8] });
    expect(items[4].address).toBe('/w/acme/p/BIL/bots/b1');
  });

  it('with a query, commands are filtered by label or note and gathered under "Commands"', () => {
    expect(labels(paletteItems('pan', null, ctx))).toEqual(['Commands: Hide your agent’s panel', 'Commands: New task “pan”']);
    expect(labels(paletteItems('waiting', null, { ...ctx, projectKey: null }))).toEqual(['Commands: Inbox']);
    expect(labels(paletteItems('all', null, { ...ctx, projectKey: null, panelExists: false }))).toEqual(['Commands: All projects']);
    expect(labels(paletteItems('frost', null, { ...ctx, shownLook: 'frost', projectKey: null }))).toEqual([]);
    expect(labels(paletteItems('dusk', null, { ...ctx, shownLook: 'frost', projectKey: null }))).toEqual(['Commands: Switch to Dusk']);
  });

  it('leaves out invite when not allowed, and the panel command when there is no panel', () => {
    const items = labels(paletteItems('i', null, { ...ctx, mayInvite: false, panelExists: false }));
    expect(items).not.toContain('Commands: Invite people');
    expect(items.some((l) => l.includes('panel'))).toBe(false);
    expect(labels(paletteItems('show', null, { ...ctx, panelShown: false }))).toContain('Commands: Show your agent’s panel');
  });

  it('moves the selection with wrap-around and asks at once only when nothing shows', () => {
    expect([moveSelection(0, -1, 3), moveSelection(2, 1, 3), moveSelection(1, 1, 3), moveSelection(0, 1, 0)]).toEqual([2, 0, 2, 0]);
    expect([findDelay(false), findDelay(true)]).toEqual([0, 120]);
  });
});
