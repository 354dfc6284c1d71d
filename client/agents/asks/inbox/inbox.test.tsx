// Inbox cards of asks: the permission request's context from the session's events, what the buttons
// send, and the secret request's approval dialog.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const api = vi.hoisted(() => ({
  session: vi.fn(async () => ({ events: [] as unknown[] })),
  answer: vi.fn(async () => undefined),
  closeSecretRequest: vi.fn(async () => ({})),
}));
vi.mock('../../../core/api/catalogue.ts', () => ({ api }));
vi.mock('../../../core/signin', () => ({ useSession: () => ({ me: { hold_to_approve: false } }) }));

import { foldEvents, type SessionEvent } from '../../sessions/fold/index.ts';
import { askContext, parsePermissionItem, parseSecretItem } from '../rules/inbox-items.ts';
import { PermissionInboxCard } from './PermissionInboxCard.tsx';
import { SecretInboxCard } from './SecretInboxCard.tsx';

let seq = 0;
const ev = (update: SessionEvent['update']): SessionEvent => ({ seq: ++seq, created_at: new Date(Date.UTC(2026, 11, 18, 9, 0, seq)).toISOString(), update });
const step = (id: string, kind: string, title: string, status = 'completed', extra: Record<string, unknown> = {}) => [
  ev({ type: 'tool_call', id, status: 'in_progress', kind, title, locations: [], ...extra }),
  ...(status === 'completed' ? [ev({ type: 'tool_update', id, status })] : []),
];
const events = [
  ...step('c1', 'read', 'Read README.md', 'completed', { locations: [{ path: 'README.md', line: 1 }] }),
  ...step('c2', 'search', 'Search for "cart"', 'completed', { target: '"cart"' }),
  ...step('c3', 'execute', 'Run npm test', 'in_progress', { target: 'npm test' }),
  ...step('c4', 'edit', 'Edit src/cart.ts', 'pending', { locations: [{ path: 'src/cart.ts', line: 1 }] }),
  ev({ type: 'permission_request', request_id: 'r1', tool_call_id: 'c4', title: 'Edit src/cart.ts', options: [{ id: 'a', name: 'Allow', kind: 'allow_once' }], diffs: [{ path: 'src/cart.ts', old_text: 'a\n', new_text: 'b\n' }] }),
];

const item = parsePermissionItem({
  session_id: 's1',
  request_id: 'r1',
  title: 'Edit `src/cart.ts`',
  session_title: 'Cart fixes',
  task: 'STO-4',
  project: { name: 'Storefront' },
  environment: 'Dev',
  agent: 'claude-code',
  machine: 'Box',
  asked_at: '2026-12-18T09:00:00Z',
  options: [
    { id: 'a', name: 'Allow', kind: 'allow_once' },
    { id: 'A', name: '', kind: 'allow_always' },
    { id: 'R', name: 'Never', kind: 'reject_always' },
    { id: 'r', name: 'No', kind: 'reject_once' },
  ],
})!;

beforeEach(() => {
  for (const f of Object.values(api)) f.mockClear();
  api.session.mockResolvedValue({ events });
});
afterEach(cleanup);

describe('permission request in the inbox', () => {
  it('its step and the last two completed steps before it', () => {
    expect(askContext(foldEvents(events), 'r1')).toMatchObject({
      fileKind: 'edit',
      fileName: 'cart.ts',
      lastSteps: [
        { verb: 'Read', target: 'README.md:1' },
        { verb: 'Find', target: '"cart"' },
      ],
    });
    expect(askContext(foldEvents(events), 'unknown').fileKind).toBeNull();
  });

  it('reads as a file step with its diff, and each button sends its option', async () => {
    const onOpen = vi.fn();
    render(<PermissionInboxCard item={item} onOpen={onOpen} />);
    await screen.findByText('Your session on STO-4 wants to edit cart.ts on Box.');
    expect(screen.getByText('Edit')).toBeTruthy();
    expect(screen.getByText(/Last two steps: read README.md:1, find "cart"\./)).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Deny' })));
    expect(api.answer).toHaveBeenLastCalledWith('s1', 'r1', 'r');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Always here' })));
    expect(api.answer).toHaveBeenLastCalledWith('s1', 'r1', 'A');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Allow once' })));
    expect(api.answer).toHaveBeenLastCalledWith('s1', 'r1', 'a');
    expect(onOpen).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('Cart fixes'));
    expect(onOpen).toHaveBeenCalledWith('s1');
  });

  it.each([
    [true, 'Allow', 'Allowed: Allow'],
    [false, 'No', 'Denied'],
  ])('answered (allowed %s) moves to history', (allowed, answer, text) => {
    render(<PermissionInboxCard item={{ ...item, allowed, answer }} onOpen={() => undefined} />);
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryAllByRole('button')).toHaveLength(0);
  });
});

describe('secret request in the inbox', () => {
  const wire = (mayApprove: boolean, owner = { id: 'u2', display_name: 'Maya Lindqvist' }) =>
    parseSecretItem({
      request: { id: 'sr1', session_id: 's1', session_title: 'Deploy check', environment: 'prod', names: ['A', 'B', 'C', 'D'], every: false, command: 'npm run deploy', owner, machine: 'Box', agent: 'codex', state: 'asking' },
      project: 'Storefront',
      may_approve: mayApprove,
    })!;

  it('an approver opens the approval dialog with its facts', () => {
    render(<SecretInboxCard item={wire(true)} meId="u1" onOpen={() => undefined} />);
    expect(screen.getByText('Maya’s session wants A, B and C and 1 more to run npm run deploy. It stays open an hour after its last use.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Approve with passkey' }));
    const dialog = screen.getByRole('dialog', { name: 'Open Prod secrets for one session' });
    expect(dialog.textContent).toContain('Wants to run npm run deploy');
    expect(dialog.textContent).toContain('workspace admins in Storefront');
    expect(dialog.textContent).toContain('An ask no one answers ends after 15 minutes.');
  });

  it('the owner who may not approve can deny; others read who approves', async () => {
    render(<SecretInboxCard item={wire(false, { id: 'u1', display_name: 'Robin Hale' })} meId="u1" onOpen={() => undefined} />);
    expect(screen.getByText('Only admins of Storefront can approve.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Approve with passkey' })).toBeNull();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Deny' })));
    expect(api.closeSecretRequest).toHaveBeenCalledWith('sr1');
    cleanup();
    render(<SecretInboxCard item={wire(false)} meId="u1" onOpen={() => undefined} />);
    await waitFor(() => expect(screen.queryAllByRole('button')).toHaveLength(0));
  });
});
