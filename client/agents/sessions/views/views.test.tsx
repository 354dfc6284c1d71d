// Logic that lives in the session views: the order of an ask's buttons, step blocks that redraw
// when the fold changes a step in place, and the conversation's rows that redraw only when changed.
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../../core/api/catalogue.ts', () => ({ api: { answer: vi.fn(async () => undefined) } }));
vi.mock('../../../core/signin', () => ({ useSession: () => ({ me: { hold_to_approve: false } }) }));

import { appendEvent, createFold, type SessionEvent } from '../fold/index.ts';
import { orderedOptions } from './AskCard.tsx';
import { RowView, type ConversationFacts } from './Conversation.tsx';
import { RowCache } from './conversation-rows.ts';
import { keptRows } from './ConversationList.tsx';

afterEach(cleanup);

const facts: ConversationFacts = {
  sessionId: 's1',
  viewer: { meId: 'u1', owner: { id: 'u1', display_name: 'Ada Lovelace' } },
  agent: 'claude-code',
  agentReported: null,
  machine: 'Ada laptop',
  working: true,
  onTurn: true,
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

/** Every row of a conversation, drawn without the virtual list (jsdom has no layout to measure). */
function AllRows({ cache, fold }: { cache: RowCache; fold: ReturnType<typeof createFold> }) {
  return (
    <>
      {cache.rows(fold.items, facts.onTurn).map((row) => (
        <RowView key={row.key} row={row} facts={facts} thoughts={false} onThoughts={() => undefined} />
      ))}
    </>
  );
}

describe('conversation rows', () => {
  it('redraws a step whose status the fold changed in place, and shows the ask the step is waiting on', () => {
    const fold = createFold();
    const cache = new RowCache();
    const draw = () => <AllRows cache={cache} fold={fold} />;
    appendEvent(fold, ev({ type: 'prompt', text: 'Fix it', attached: [] }));
    appendEvent(fold, ev({ type: 'tool_call', id: 't1', kind: 'execute', title: 'Run npm test', status: 'pending', target: 'npm test' }));
    const view = render(draw());
    expect(screen.getByRole('button', { name: /^Run npm test: running$/ })).toBeInTheDocument();
    appendEvent(fold, ev({ type: 'tool_update', id: 't1', status: 'completed', exit_code: 0, output: 'all green' }));
    view.rerender(draw());
    expect(screen.getByRole('button', { name: /^Run npm test: all green$/ })).toBeInTheDocument();
    appendEvent(fold, ev({ type: 'tool_call', id: 't2', kind: 'edit', title: 'Edit a.ts', status: 'pending', locations: [{ path: 'src/a.ts', line: 2 }] }));
    appendEvent(fold, ev({ type: 'permission_request', request_id: 'r1', tool_call_id: 't2', title: 'Edit a.ts', options: [{ id: 'ok', name: 'Allow', kind: 'allow_once' }], diffs: [] }));
    view.rerender(draw());
    expect(screen.getByText('2 steps so far \u00b7 asked you once')).toBeInTheDocument();
    expect(screen.getByRole('group', { name: 'Edit a.ts' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /^Edit src\/a\.ts:2: Asks you$/ })).toBeInTheDocument();
  });

  it('gives a long turn one row per message block and keeps the rows that did not change', () => {
    const fold = createFold();
    const cache = new RowCache();
    appendEvent(fold, ev({ type: 'prompt', text: 'Fix it', attached: [] }));
    for (let i = 0; i < 3; i++) {
      appendEvent(fold, ev({ type: 'agent_text', text: `part ${i}` }));
      appendEvent(fold, ev({ type: 'tool_call', id: `r${i}`, kind: 'read', title: `Read f${i}.ts`, status: 'completed' }));
    }
    const before = cache.rows(fold.items, true);
    const [p, a] = fold.items.map((i) => i.seq);
    expect(before.map((r) => r.key)).toEqual(['start', `prompt-${p}`, `a${a}-0`, `a${a}-1`, `a${a}-2`, 'end']);
    appendEvent(fold, ev({ type: 'tool_update', id: 'r2', output: 'more' }));
    const after = cache.rows(fold.items, true);
    // The middle block is the same object; the last changed, and the first counts the item's steps.
    expect(after[3]).toBe(before[3]);
    expect(after[4]).not.toBe(before[4]);
    appendEvent(fold, ev({ type: 'agent_text', text: ' and more' }));
    const grown = cache.rows(fold.items, true);
    expect(grown.length).toBe(after.length + 1);
    expect(grown[2]).not.toBe(after[2]);
    expect(grown[3]).toBe(after[3]);
    // Once the session stops working, the last item is no longer live and redraws.
    expect(cache.rows(fold.items, false)[3]).not.toBe(grown[3]);
  });

  it('answering an ask far back rebuilds the rows of that message alone', () => {
    const fold = createFold();
    const cache = new RowCache();
    appendEvent(fold, ev({ type: 'prompt', text: 'Fix it', attached: [] }));
    appendEvent(fold, ev({ type: 'agent_text', text: 'Editing.' }));
    appendEvent(fold, ev({ type: 'tool_call', id: 'e0', kind: 'edit', title: 'Edit a.ts', status: 'pending' }));
    appendEvent(fold, ev({ type: 'permission_request', request_id: 'r0', tool_call_id: 'e0', title: 'Edit a.ts', options: [{ id: 'ok', name: 'Allow', kind: 'allow_once' }], diffs: [] }));
    for (let t = 1; t <= 20; t++) {
      appendEvent(fold, ev({ type: 'prompt', text: `Turn ${t}`, attached: [] }));
      appendEvent(fold, ev({ type: 'agent_text', text: `Answer ${t}` }));
      appendEvent(fold, ev({ type: 'tool_call', id: `x${t}`, kind: 'read', title: `Read ${t}.ts`, status: 'completed' }));
    }
    const before = cache.rows(fold.items, false);
    appendEvent(fold, ev({ type: 'permission_resolved', request_id: 'r0', option_id: 'ok' }));
    const after = cache.rows(fold.items, false);
    const rebuilt = after.filter((row, i) => row !== before[i]).map((row) => row.key);
    expect(rebuilt).toEqual([`a${fold.items[1].seq}-0`]);
  });
});

describe('keptRows', () => {
  it.each([
    ['the last rows of a list with no place yet', 30, null, [18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29]],
    ['a short list whole', 5, null, [0, 1, 2, 3, 4]],
    ['where the reader stopped, and the last rows', 40, [3, 6] as const, [3, 4, 5, 6, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39]],
    ['each row once when the two meet', 20, [5, 12] as const, [5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19]],
    ['nothing past the end', 10, [8, 15] as const, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]],
  ])('%s', (_name, count, settled, kept) => {
    expect(keptRows(count, settled)).toEqual(kept);
  });
});
