// Logic that lives in the session views: the order of an ask's buttons, step blocks that redraw
// when the fold changes a step in place, and the conversation window that grows upwards.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../../core/api/catalogue.ts', () => ({ api: { answer: vi.fn(async () => undefined) } }));
vi.mock('../../../core/signin', () => ({ useSession: () => ({ me: { hold_to_approve: false } }) }));

import { appendEvent, createFold, type SessionEvent } from '../fold/index.ts';
import { orderedOptions } from './AskCard.tsx';
import type { ConversationFacts } from './Conversation.tsx';
import { ConversationList, WINDOW_STEP } from './ConversationList.tsx';

afterEach(cleanup);

const facts: ConversationFacts = {
  sessionId: 's1',
  viewer: { meId: 'u1', owner: { id: 'u1', display_name: 'Ada Lovelace' } },
  agent: 'claude-code',
  agentReported: null,
  machine: 'Ada laptop',
  working: true,
  continued: false,
  carriedOn: false,
};

let seq = 0;
const ev = (update: SessionEvent['update']): SessionEvent => ({ seq: ++seq, created_at: new Date(Date.UTC(2026, 0, 1, 9, 0, seq)).toISOString(), update });

describe('orderedOptions', () => {
  it.each([
    [['allow_once', 'reject_once', 'allow_always'], ['reject_once', 'allow_always', 'allow_once']],
    [['allow_once', 'other', 'reject_always', 'reject_once'], ['reject_once', 'reject_always', 'other', 'allow_once']],
    [['x', 'y'], ['x', 'y']],
  ])('%j shows as %j', (kinds, shown) => {
    const options = kinds.map((kind, i) => ({ id: `o${i}`, name: kind, kind }));
    expect(orderedOptions(options).map((o) => o.kind)).toEqual(shown);
  });
});

describe('ConversationList', () => {
  const draw = (fold: ReturnType<typeof createFold>) => <ConversationList items={fold.items} version={fold.version} facts={facts} before={<p>start</p>} after={null} />;

  it('redraws a step whose status the fold changed in place, and shows the ask the step is waiting on', () => {
    const fold = createFold();
    appendEvent(fold, ev({ type: 'prompt', text: 'Fix it', attached: [] }));
    appendEvent(fold, ev({ type: 'tool_call', id: 't1', kind: 'execute', title: 'Run npm test', status: 'pending', target: 'npm test' }));
    const view = render(draw(fold));
    expect(screen.getByRole('button', { name: /^Run npm test: running$/ })).toBeInTheDocument();
    appendEvent(fold, ev({ type: 'tool_update', id: 't1', status: 'completed', exit_code: 0, output: 'all green' }));
    view.rerender(draw(fold));
    expect(screen.getByRole('button', { name: /^Run npm test: all green$/ })).toBeInTheDocument();
    appendEvent(fold, ev({ type: 'tool_call', id: 't2', kind: 'edit', title: 'Edit a.ts', status: 'pending', locations: [{ path: 'src/a.ts', line: 2 }] }));
    appendEvent(fold, ev({ type: 'permission_request', request_id: 'r1', tool_call_id: 't2', title: 'Edit a.ts', options: [{ id: 'ok', name: 'Allow', kind: 'allow_once' }], diffs: [] }));
    view.rerender(draw(fold));
    expect(screen.getByText('2 steps so far \u00b7 asked you once')).toBeInTheDocument();
    expect(screen.getByRole('group', { name: 'Edit a.ts' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /^Edit src\/a\.ts:2: Asks you$/ })).toBeInTheDocument();
  });

  it('draws the latest items and earlier ones once the reader reaches the top', () => {
    const fold = createFold();
    const prompts = WINDOW_STEP + 10;
    for (let i = 0; i < prompts; i++) appendEvent(fold, ev({ type: 'prompt', text: `message ${i}`, attached: [] }));
    const { container } = render(draw(fold));
    expect(screen.queryByText('message 0')).toBeNull();
    expect(screen.queryByText('start')).toBeNull();
    expect(screen.getByText(`message ${prompts - 1}`)).toBeInTheDocument();
    fireEvent.scroll(container.querySelector('.sess-scroll')!, { target: { scrollTop: 0 } });
    expect(screen.getByText('message 0')).toBeInTheDocument();
    expect(screen.getByText('start')).toBeInTheDocument();
  });
});
