// A synthetic session shaped like a long real one: turns of thinking, agent text streamed in small
// chunks, and tool calls with several updates each (commands with output, reads, edits).
import type { SessionEvent } from '../../client/agents/sessions/fold/index.ts';

const words = 'the agent reads the file and changes a line then runs the tests again and checks the output'.split(' ');

export function makeEvents(count: number, startSeq = 1): SessionEvent[] {
  const out: SessionEvent[] = [];
  const base = Date.UTC(2026, 0, 5, 9, 0, 0);
  let seq = startSeq;
  let turn = 0;
  let tool = 0;
  const push = (update: SessionEvent['update']) => {
    out.push({ seq, created_at: new Date(base + seq * 250).toISOString(), update });
    seq++;
  };
  while (out.length < count) {
    push({ type: 'prompt', text: `Turn ${turn}: make the next change`, attached: [] });
    for (let i = 0; i < 3; i++) push({ type: 'agent_thought', text: `${words[i]} ` });
    // About 400 events per turn: text chunks between groups of tool calls.
    for (let round = 0; round < 12 && out.length < count; round++) {
      for (let c = 0; c < 20; c++) push({ type: 'agent_text', text: `${words[(c + round) % words.length]} ` });
      const id = `t${tool++}`;
      const kind = ['execute', 'read', 'edit', 'search'][round % 4];
      push({ type: 'tool_call', id, kind, title: `${kind} step ${tool}`, status: 'pending', locations: [{ path: `src/file${round}.ts`, line: 3 }] });
      push({ type: 'tool_update', id, status: 'in_progress' });
      for (let u = 0; u < 4; u++) push({ type: 'tool_update', id, output: `line ${u}\n`.repeat(u + 1) });
      push({
        type: 'tool_update',
        id,
        status: 'completed',
        exit_code: kind === 'execute' ? 0 : null,
        diffs: kind === 'edit' ? [{ path: `src/file${round}.ts`, old_text: 'a\nb\nc\n', new_text: 'a\nB\nc\nd\n' }] : [],
      });
      if (round % 6 === 5) push({ type: 'plan', entries: [{ content: 'Read', status: 'completed' }, { content: 'Change', status: 'in_progress' }] });
    }
    push({ type: 'context_usage', used: 1000 * turn, size: 200000 });
    push({ type: 'state', state: 'idle' });
    turn++;
  }
  return out.slice(0, count);
}
