// The session's ask and report cards, fed by the real fold: what each reader sees and what each
// button sends.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const api = vi.hoisted(() => ({
  keepDecision: vi.fn(async () => ({})),
  declineProposal: vi.fn(async () => undefined),
  postReport: vi.fn(async () => ({})),
  report: vi.fn(async () => ({})),
  task: vi.fn(async () => ({})),
  sessionSecretRequests: vi.fn(async () => ({ requests: [], may_approve: false })),
  closeSecretRequest: vi.fn(async () => ({})),
  coordinatorAnswer: vi.fn(async () => ({})),
  sessions: vi.fn(async () => ({ sessions: [] })),
}));
vi.mock('../../../core/api/catalogue.ts', () => ({ api }));
vi.mock('../../../core/signin', () => ({ useSession: () => ({ me: { hold_to_approve: false } }) }));

import { ServerError } from '../../../core/http/server-error.ts';
import { appendEvent, createFold, type Part, type SessionEvent } from '../../sessions/fold/index.ts';
import { aSession } from '../../sessions/model/fixtures.ts';
import { AskPart } from './AskPart.tsx';
import { SessionCardsContext, type SessionCards } from './card-context.tsx';

const ME = { id: 'u1', display_name: 'Robin Hale' };
const OTHER = { id: 'u2', display_name: 'Maya Lindqvist' };

let seq = 0;
const ev = (update: SessionEvent['update']): SessionEvent => ({ seq: ++seq, created_at: new Date(Date.UTC(2026, 11, 18, 9, 0, seq)).toISOString(), update });

function partsOf(updates: SessionEvent['update'][], ended = false): Part[] {
  const fold = createFold();
  for (const u of updates) appendEvent(fold, ev(u));
  if (ended) appendEvent(fold, ev({ type: 'state', state: 'ended' }));
  return fold.items.flatMap((i) => (i.type === 'agent' ? i.parts : []));
}

function show(updates: SessionEvent['update'][], opts: { owner?: typeof ME; state?: string } = {}) {
  const owner = opts.owner ?? ME;
  const session = { ...aSession({ id: 's1', owner, state: opts.state ?? 'idle', task: { number: 4, key: 'STO-4', title: 'Search' }, branch: 'dore/search' }) };
  const cards: SessionCards = { project: { id: 'p1', key: 'STO', name: 'Storefront' }, slug: 'northwind', session, changes: { files: [{ path: 'a.ts', added: 3, removed: 1 }], patch: null }, meId: ME.id };
  const parts = partsOf(updates, opts.state === 'ended');
  return render(
    <SessionCardsContext.Provider value={cards}>
      {parts.map((p, i) => (
        <AskPart key={i} part={p} sessionId="s1" viewer={{ meId: ME.id, owner }} />
      ))}
    </SessionCardsContext.Provider>,
  );
}

beforeEach(() => {
  for (const f of Object.values(api)) f.mockClear();
});
afterEach(cleanup);

describe('decision proposal', () => {
  const proposed = { type: 'proposed_decision', id: 'pr1', text: 'Keep sold-out items last' };

  it('the owner edits and saves the edited text with the proposal id', async () => {
    show([proposed]);
    expect(screen.getByText('Every agent in Storefront will be told it')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    const box = screen.getByRole('textbox', { name: 'The decision' });
    fireEvent.change(box, { target: { value: '   ' } });
    expect(screen.getByRole('button', { name: 'Save decision' })).toHaveProperty('disabled', true);
    fireEvent.change(box, { target: { value: 'Sold-out items go last ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save decision' }));
    expect(api.keepDecision).toHaveBeenCalledWith('s1', 'Sold-out items go last', 'pr1');
  });

  it('shows the server’s refusal beside the buttons and keeps the card', async () => {
    api.declineProposal.mockRejectedValueOnce(new ServerError('That proposal was saved already.', 'answered', 409));
    show([proposed]);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Not now' })));
    expect(screen.getByText('That proposal was saved already.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Not now' })).toHaveProperty('disabled', false);
  });

  it.each([
    ['someone else', [proposed], OTHER, 'Save this as a decision?', 0],
    ['saved', [proposed, { type: 'decision_saved', proposal_id: 'pr1', text: 'Edited' }], ME, 'Saved to Storefront as a decision: Edited', 0],
    ['declined', [proposed, { type: 'proposal_declined', proposal_id: 'pr1' }], ME, null, 0],
  ])('%s: no buttons', (_, updates, owner, text, buttons) => {
    const { container } = show(updates as SessionEvent['update'][], { owner });
    if (text) expect(container.textContent).toContain(text);
    else expect(container.textContent).toBe('');
    expect(screen.queryAllByRole('button')).toHaveLength(buttons);
  });

  it('a memory line shows only once it was sent to review', () => {
    const memory = { type: 'proposed_memory', id: 'm1', text: 'Tabs' };
    expect(show([memory]).container.textContent).toBe('');
    cleanup();
    expect(show([memory, { type: 'memory_sent', proposal_id: 'm1' }]).container.textContent).toBe('Sent to review as memory. It reaches agents after a person accepts it.');
  });
});

describe('report card', () => {
  const draft = { type: 'report_draft', title: 'Sold-out last', summary: 'They go last.', changelog: { kind: 'fixed', text: 'Sold-out last' }, checks: [{ command: 'npm test', result: 'ok', passed: true }] };

  it('before posting: task, branch, changes from the session; posting sends the draft', () => {
    show([draft]);
    expect(screen.getByText('Not posted yet')).toBeTruthy();
    expect(screen.getByText('STO-4 · Search, posting finishes it')).toBeTruthy();
    expect(screen.getByText('dore/search')).toBeTruthy();
    expect(screen.getByText('1 file')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Post report' }));
    expect(api.postReport).toHaveBeenCalledWith('s1', { title: 'Sold-out last', summary: 'They go last.', changelog: { kind: 'fixed', text: 'Sold-out last' }, checks: draft.checks });
  });

  it('an edit is kept here without sending; an emptied changelog line posts null', () => {
    show([draft]);
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    expect(screen.getByText('Editing')).toBeTruthy();
    fireEvent.change(screen.getByRole('textbox', { name: 'The changelog line' }), { target: { value: '  ' } });
    fireEvent.click(screen.getByRole('radio', { name: 'Added' }));
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(api.postReport).not.toHaveBeenCalled();
    expect(screen.queryByText('Changelog')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Post report' }));
    expect(api.postReport).toHaveBeenCalledWith('s1', expect.objectContaining({ changelog: null }));
  });

  it('a failed post says so; a second draft after posting changes nothing', async () => {
    api.postReport.mockRejectedValueOnce(new ServerError('', 'unreachable', 0));
    show([draft]);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Post report' })));
    expect(screen.getByText('Could not post the report.')).toBeTruthy();
    cleanup();
    show([draft, { type: 'report_posted', report_id: 'r1', title: 'Sold-out last' }, { ...draft, title: 'Another' }]);
    expect(screen.getByText('Posted')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Sold-out last' })).toBeTruthy();
    expect(screen.queryByText('Another')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Post report' })).toBeNull();
    await waitFor(() => expect(api.report).toHaveBeenCalledWith('r1'));
  });
});

describe('secret request', () => {
  const asked = { type: 'secrets_asked', request_id: 'sr1', environment: 'prod', names: ['A', 'B'], every: false, command: 'npm run deploy', note: '' };

  it('an approver sees Deny and Approve; the owner who is not one sees Deny and who approves', async () => {
    api.sessionSecretRequests.mockResolvedValueOnce({ requests: [], may_approve: true });
    show([asked]);
    expect(screen.getByText('Prod secrets are locked')).toBeTruthy();
    await screen.findByText('Covers this session only, until 1 hour after its last use');
    expect(screen.getByRole('button', { name: 'Approve with passkey' })).toBeTruthy();
    cleanup();
    show([asked]);
    await screen.findByText('An admin approves it with a passkey');
    expect(screen.queryByRole('button', { name: 'Approve with passkey' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Deny' }));
    expect(api.closeSecretRequest).toHaveBeenCalledWith('sr1');
  });

  it('a failed check of who may approve says so', async () => {
    api.sessionSecretRequests.mockRejectedValueOnce(new Error('x'));
    show([asked]);
    await screen.findByText('Could not check who may approve this. Open the session again to try.');
  });

  it.each([
    ['expired', [{ type: 'secrets_answered', request_id: 'sr1', state: 'expired', by: OTHER, why: null }], 'Nobody approved it in time', 'Maya'],
    ['ended with the session', [], 'The session ended before it was approved', null],
  ])('%s', (_, more, line, absent) => {
    const { container } = show([asked, ...more] as SessionEvent['update'][], { state: more.length ? 'idle' : 'ended' });
    expect(container.textContent).toContain(line);
    if (absent) expect(container.textContent).not.toContain(absent);
    expect(api.sessionSecretRequests).not.toHaveBeenCalled();
  });
});

describe('coordinator cards', () => {
  it('a which card with no likely option starts with nothing picked and Send off; Neither sends no session', async () => {
    show([{ type: 'coordinator', card: { kind: 'which', id: 'c1', options: [{ session_id: 'a', title: 'A', sub: 'x' }, { session_id: 'b', title: 'B', sub: 'y' }], likely: null } }]);
    expect(screen.getByRole('button', { name: 'Send' })).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('radio', { name: /B/ }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Send' })));
    expect(api.coordinatorAnswer).toHaveBeenLastCalledWith('s1', { card: 'c1', picked: [], start_sessions: false, session: 'b' });
    fireEvent.click(screen.getByRole('button', { name: 'Neither' }));
    expect(api.coordinatorAnswer).toHaveBeenLastCalledWith('s1', { card: 'c1', picked: [], start_sessions: false });
  });

  it('a proposed card sends the picked indexes in order, and becomes the made card once answered', () => {
    const card = { kind: 'proposed', id: 'c2', tasks: [{ title: 'One', note: '' }, { title: 'Two', note: '' }, { title: 'Three', note: '' }], labels: [], because: 'keep it small' };
    show([{ type: 'coordinator', card }]);
    expect(screen.getByText('3 picked')).toBeTruthy();
    expect(screen.getByText('You told me once: “keep it small”')).toBeTruthy();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Make Two' }));
    fireEvent.click(screen.getByRole('button', { name: 'Make 2 tasks' }));
    expect(api.coordinatorAnswer).toHaveBeenCalledWith('s1', { card: 'c2', picked: [0, 2], start_sessions: false });
    cleanup();
    show([{ type: 'coordinator', card }, { type: 'coordinator', card: { kind: 'answered', id: 'c2', made: [{ number: 7, key: 'STO-7', title: 'One', session_id: null }] } }]);
    expect(screen.getByText('Made 1 task')).toBeTruthy();
    expect(screen.getByText('Ready, no session')).toBeTruthy();
  });
});
