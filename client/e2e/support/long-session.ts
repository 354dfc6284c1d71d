// Long sessions for tests and benches: a words-only session on a simulated runner's machine, grown
// by scripted events through the development server instead of by playing every turn.
import { callAs as call, type Account } from './account.ts';
export { makeProject } from './account.ts';
import { api } from './devserver.ts';

export type Update = Record<string, unknown> & { type: string };


/** Starts a words-only session on the account's first machine and waits until its first turn is over. */
export async function idleSession(account: Account, projectId: string, title: string): Promise<string> {
  const machines = await call<{ id: string; agents: { id: string }[] }[]>(account, 'GET', '/v1/machines');
  const machine = machines[0];
  if (!machine) throw new Error('the account has no machine');
  const session = await call<{ id: string }>(account, 'POST', `/v1/projects/${projectId}/sessions`, {
    prompt: title,
    title,
    machine_id: machine.id,
    agent: machine.agents[0].id,
    folder: '',
    task_number: null,
    audience: null,
    attachments: [],
  });
  for (let i = 0; i < 200; i++) {
    const { session: record } = await call<{ session: { state: string } }>(account, 'GET', `/v1/sessions/${session.id}`);
    if (record.state === 'idle') return session.id;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the session did not become idle');
}

/** Appends scripted events to a session, a batch per request. */
export async function appendUpdates(base: string, sessionId: string, updates: readonly Update[], batch = 2000): Promise<void> {
  for (let i = 0; i < updates.length; i += batch) {
    await api('POST', `/dev/sessions/${sessionId}/events`, { base, body: { updates: updates.slice(i, i + batch) } });
  }
}

/**
 * Turns of a plain long session: a numbered prompt, agent text and a few finished steps each, so
 * every turn is told apart by its prompt ("Turn <n>: ...").
 */
export function plainTurns(turns: number): Update[] {
  const out: Update[] = [];
  for (let t = 0; t < turns; t++) {
    out.push({ type: 'prompt', text: `Turn ${t}: change the next part`, attached: [] });
    for (let r = 0; r < 3; r++) {
      out.push({ type: 'agent_text', text: `Turn ${t}, part ${r}: I read the file and changed a line.\n\nThe tests pass again.` });
      const id = `t${t}-${r}`;
      out.push({ type: 'tool_call', id, kind: 'read', title: `Read src/part${r}.ts`, status: 'pending', locations: [{ path: `src/part${r}.ts`, line: 1 }] });
      out.push({ type: 'tool_update', id, status: 'completed', output: 'export const part = 1;\n' });
    }
  }
  return out;
}
