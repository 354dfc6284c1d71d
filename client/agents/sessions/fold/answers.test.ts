// An answer may land on a message far back in a long conversation: it marks that message changed
// and no other, so a view redraws one message rather than all of them.
import { describe, expect, it } from 'vitest';
import { appendEvent, applyRecordState, createFold, type FoldState } from './fold.ts';
import type { AgentItem, SessionEvent } from './types.ts';

type Update = NonNullable<SessionEvent['update']>;

const at = (seq: number) => new Date(Date.UTC(2026, 0, 5, 9) + seq * 1000).toISOString();

/** Turn 0 holds the card; three plain turns follow, the last still running a command when `running`. */
function session(card: Update[], running = false): Update[] {
  const turns: Update[] = [{ type: 'prompt', text: 'Turn 0', attached: [] }, { type: 'agent_text', text: 'Looking. ' }, ...card];
  for (let t = 1; t <= 3; t++) {
    turns.push({ type: 'prompt', text: `Turn ${t}`, attached: [] }, { type: 'agent_text', text: `Turn ${t} text. ` });
    turns.push({ type: 'tool_call', id: `e${t}`, kind: 'edit', title: `Edit ${t}`, status: 'pending' }, { type: 'tool_update', id: `e${t}`, status: 'completed' });
  }
  if (running) turns.push({ type: 'tool_call', id: 'run', kind: 'execute', title: 'Run the tests', status: 'in_progress' });
  return turns;
}

function fold(updates: Update[]): FoldState {
  const state = createFold();
  updates.forEach((update, i) => appendEvent(state, { seq: i + 1, created_at: at(i + 1), update }));
  return state;
}

/** Which agent messages, by their first text, were marked changed by the last change of the fold. */
const changedBy = (state: FoldState, change: () => void): string[] => {
  const before = new Map(state.items.map((item) => [item, item.rev]));
  change();
  return state.items
    .filter((item): item is AgentItem => item.type === 'agent' && before.get(item) !== item.rev)
    .map((item) => (item.parts.find((p) => p.kind === 'text') as { text: string } | undefined)?.text.trim() ?? '?');
};

const ask = (requestId: string, toolCallId: string): Update => ({
  type: 'permission_request',
  request_id: requestId,
  tool_call_id: toolCallId,
  title: 'May I?',
  options: [{ id: 'allow', name: 'Allow', kind: 'allow_once' }],
});

describe('an answer marks only the message it lands on', () => {
  it.each<[string, Update[], Update, boolean, string[]]>([
    ['an ask on a named step', [{ type: 'tool_call', id: 's0', kind: 'edit', title: 'Edit a', status: 'pending' }, ask('r0', 's0')], { type: 'permission_resolved', request_id: 'r0', option_id: 'allow' }, false, ['Looking.']],
    ['an ask on the step before it', [{ type: 'tool_call', id: 's0', kind: 'edit', title: 'Edit a', status: 'pending' }, ask('r0', 'nope')], { type: 'permission_resolved', request_id: 'r0', option_id: 'allow' }, false, ['Looking.']],
    ['an ask standing alone', [ask('r0', 'nope')], { type: 'permission_resolved', request_id: 'r0', option_id: null }, false, ['Looking.']],
    ['an ask while a later command runs: its clock restarts too', [ask('r0', 'nope')], { type: 'permission_resolved', request_id: 'r0', option_id: 'allow' }, true, ['Looking.', 'Turn 3 text.']],
    ['a decision saved', [{ type: 'proposed_decision', id: 'd0', text: 'Use Postgres' }], { type: 'decision_saved', proposal_id: 'd0', text: 'Use Postgres 16' }, false, ['Looking.']],
    ['a proposal declined', [{ type: 'proposed_decision', id: 'd0', text: 'Use Postgres' }], { type: 'proposal_declined', proposal_id: 'd0' }, false, ['Looking.']],
    ['a memory sent', [{ type: 'proposed_memory', id: 'm0', text: 'Tests need Docker' }], { type: 'memory_sent', proposal_id: 'm0' }, false, ['Looking.']],
    ['a secret request answered', [{ type: 'secrets_asked', request_id: 'q0', environment: 'dev', names: ['TOKEN'], every: false, command: 'deploy', note: '' }], { type: 'secrets_answered', request_id: 'q0', state: 'approved', by: { id: 'u1', display_name: 'Robin Hale' }, why: null }, false, ['Looking.']],
    ['a coordinator card answered', [{ type: 'coordinator', card: { kind: 'proposed', id: 'c0', tasks: [] } }], { type: 'coordinator', card: { kind: 'answered', id: 'c0', picked: [] } }, false, ['Looking.']],
    ['a tab answered', [{ type: 'tab_asked', request_id: 'b0', site: 'example.com' }], { type: 'tab_answered', request_id: 'b0', grant: 'once', why: null }, false, ['Looking.']],
    ['the end, with an ask left open', [ask('r0', 'nope')], { type: 'state', state: 'ended' }, false, ['Looking.']],
    ['the end, with a secret request left open', [{ type: 'secrets_asked', request_id: 'q0', environment: 'dev', names: ['TOKEN'], every: false, command: 'deploy', note: '' }], { type: 'state', state: 'ended' }, false, ['Looking.']],
  ])('%s', (_name, card, answer, running, changed) => {
    const updates = session(card, running);
    const state = fold(updates);
    expect(changedBy(state, () => appendEvent(state, { seq: updates.length + 1, created_at: at(updates.length + 1), update: answer }))).toEqual(changed);
  });

  it('the record saying the session ended marks only the message with the open ask', () => {
    const state = fold(session([ask('r0', 'nope')]));
    expect(changedBy(state, () => applyRecordState(state, 'ended'))).toEqual(['Looking.']);
  });
});
