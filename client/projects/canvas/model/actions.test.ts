import { describe, expect, it } from 'vitest';
import { memoryText, panelActions, taskFromReference } from './actions.ts';
import type { Reference } from './reference.ts';

const base = { id: 'r', kind: 'page', url: 'u', title: 'T', site: '', author: null, author_handle: null, author_avatar: null, body: '', note: '', media: [], length_seconds: null, at_seconds: null, chapter: null, added_on_canvas: true, task: null, comments: 0, created_at: '' } as const;
const ref = (sender: string, shared: boolean): Reference => ({ ...base, media: [], sent_by: { id: sender, display_name: `${sender === 'me' ? 'Robin' : 'Maya'} X` }, shared_at: shared ? 'now' : null });
const state = (r: Reference, reader: { id: string; draft?: boolean; admin?: boolean }) =>
  Object.fromEntries(panelActions(r, { draft: false, admin: false, ...reader }).map((a) => [a.id, a.hidden ? 'hidden' : (a.refused ?? 'ok')]));

describe('reference actions', () => {
  it.each([
    ['mine, shown', ref('me', true), { id: 'me' }, { memory: 'ok', file: 'ok', task: 'ok', share: 'hidden', delete: 'ok' }],
    ['mine, not shown', ref('me', false), { id: 'me' }, { memory: "Show it to the team first. Context is the team's", file: 'ok', task: "Show it to the team first. A task is the team's", share: 'ok', delete: 'ok' }],
    ["someone else's, shown", ref('maya', true), { id: 'me' }, { memory: 'ok', file: 'ok', share: 'hidden', delete: 'Only Maya, who added it, and admins can delete it' }],
    ["someone else's, shown, to an admin", ref('maya', true), { id: 'me', admin: true }, { delete: 'ok' }],
    ["someone else's, not shown, to an admin", ref('maya', false), { id: 'me', admin: true }, { file: 'Only its sender files it until the team sees it', delete: 'Only Maya, who added it, and admins can delete it' }],
    ['in a draft', ref('me', false), { id: 'me', draft: true }, { memory: 'A draft has no Context yet', file: 'A draft has no tasks to file under', task: 'A draft has no tasks yet', ask: 'hidden', share: 'hidden' }],
  ])('%s', (_what, r, reader, expected) => expect(state(r, reader)).toMatchObject(expected));

  it('gives memory from the note, else "Follow <title>"', () => {
    expect(memoryText({ note: ' Sizes first ', title: 'T' }, 'LCP')).toBe('Sizes first');
    expect(memoryText({ note: '', title: 'T' }, 'LCP')).toBe('Follow LCP');
  });

  it('describes a task by the note, else the first paragraph of the copy up to 500', () => {
    expect(taskFromReference({ note: 'Why', body: 'x' }, 'T')).toEqual({ title: 'T', description: 'Why' });
    expect(taskFromReference({ note: '', body: '\n\nFirst para\nstill\n\nSecond' }, 'T')).toEqual({ title: 'T', description: 'First para\nstill' });
    expect(taskFromReference({ note: '', body: 'z'.repeat(600) }, 'T').description).toHaveLength(500);
  });
});
