import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Store } from '../src/store/store.ts';
import { threadsState } from '../src/store/threads-state.ts';
import { makeProject, startHarness, type Harness } from './helpers.ts';
import { joinRunner, until, type TestRunner } from './runner-support.ts';

// A mentioned agent answers in the thread through its owner's real runner, on a real repository.
let h: Harness;
let runner: TestRunner;
const tokens: Record<string, string> = {};
let project: { id: string; key: string };

beforeAll(async () => {
  h = await startHarness();
  for (const who of ['maya', 'tomas']) tokens[who] = await h.signIn(`${who}@dovrel.test`);
  runner = await joinRunner(h, 'maya@dovrel.test', 40);
  project = await makeProject(h, tokens.maya, 'Agents talk', 'AGT');
});
afterAll(async () => {
  runner.remove();
  await h.close();
});

const thread = (id: string) => threadsState(h.store).threads.get(id)!;
const ask = (folder: string, agent = 'claude-code') => ({ machine_id: runner.machineId, agent, folder });
const start = (who: string, body: Record<string, unknown>) =>
  h.call('POST', `/v1/projects/${project.id}/threads`, { token: tokens[who], body: { title: '', mentions: [], bots: [], ...body } });

describe('an agent asked in a thread', () => {
  it('shows as answering while its runner reads the folder, then answers as its owner’s, quoting the question', async () => {
    const res = await start('maya', { body: '@Claude Code where is the checkout handled?', agents: [ask(runner.repo)] });
    expect(res.status, res.text).toBe(201);
    const id = res.body.id;
    const writing = await until('the agent to be answering', () => thread(id).answering.length > 0 && thread(id).answering);
    expect(writing.map((a) => a.name)).toEqual(['Claude Code']);
    const seen = (await h.call('GET', `/v1/projects/${project.id}/threads/${id}`, { token: tokens.tomas })).body;
    // The detail read while it writes names it, unless the answer just landed.
    if (seen.messages.length === 1) expect(seen.answering).toEqual([{ name: 'Claude Code', agent: 'claude-code', bot: null }]);

    await until('the answer', () => thread(id).messages.length === 2 && thread(id).answering.length === 0, 15_000);
    const d = (await h.call('GET', `/v1/projects/${project.id}/threads/${id}`, { token: tokens.tomas })).body;
    const answer = d.messages[1];
    expect(answer).toMatchObject({ agent: 'claude-code', agent_name: 'Claude Code', author: { display_name: 'Maya Lindqvist' }, reply_to: { id: d.messages[0].id } });
    // It really searched the shared repository.
    expect(answer.body).toContain('`src/cart.ts` line 1');
    expect(answer.body).toContain('A small shop. The checkout is slow.');
    expect(d.answering).toEqual([]);
    expect(d.thread.answered_by).toEqual([{ agent: 'claude-code', name: 'Claude Code', for: { id: d.messages[0].author.id, display_name: 'Maya Lindqvist' } }]);

    const kinds = h.store.events.get(project.id)!.filter((e) => (e.payload as any).thread_id === id).map((e) => [e.kind, (e.payload as any).answering?.length]);
    // Readers learn of it from the asking message and the answer; nothing more is told.
    expect(kinds).toEqual([['thread.started', undefined], ['thread.replied', undefined]]);
    // An agent's message stays as written.
    const edit = await h.call('PATCH', `/v1/projects/${project.id}/threads/${id}/messages/${answer.id}`, { token: tokens.maya, body: { body: 'Mine' } });
    expect(edit.status).toBe(403);
  });

  it('answers from the thread alone when asked without a folder, and keeps asked bots on the message', async () => {
    const res = await start('maya', { body: 'Thoughts, @Codex?', agents: [ask('', 'codex')], bots: ['b_later'] });
    expect(res.body.first_message).toMatchObject({ bots: ['b_later'], agents: [{ agent: 'codex', folder: '', name: 'Codex' }] });
    await until('the answer', () => thread(res.body.id).messages.length === 2, 15_000);
    expect(thread(res.body.id).messages[1]).toMatchObject({ agent: 'codex', author_id: h.ids().people.maya });
    expect(thread(res.body.id).messages[1].body).toContain('no folder to look in');
  });

  it('stops showing an agent as answering as soon as its machine goes away, and tells the thread', async () => {
    const res = await start('maya', { body: 'Quick one, @Claude Code?', agents: [ask(runner.repo)] });
    const id = res.body.id;
    expect(thread(id).answering.map((a) => a.name)).toEqual(['Claude Code']);
    runner.runner.stop();
    await until('the thread to stop waiting', () => thread(id).answering.length === 0, 5000);
    expect(thread(id).messages).toHaveLength(1);
    expect(h.store.events.get(project.id)!.at(-1)).toMatchObject({ kind: 'thread.answering', payload: { thread_id: id, answering: [] } });
    runner.restart();
    await until('the machine to come back', () => h.store.machines.machines.get(runner.machineId)?.online);
  });

  it('refuses agents that are not the writer’s, unknown ones and folders the machine does not share, changing nothing', async () => {
    const cases: [string, Record<string, unknown>, string][] = [
      ['tomas', ask(runner.repo), 'You can ask only the agents on your own machines.'],
      ['maya', ask(runner.repo, 'no-such-agent'), 'Test box has no agent “no-such-agent”.'],
      ['maya', ask('/etc'), 'Test box does not share that folder.'],
    ];
    for (const [who, agent, message] of cases) {
      const before = h.store.fingerprint();
      const res = await start(who, { body: 'Hello?', agents: [agent] });
      expect([res.status, res.body.error.message]).toEqual([400, message]);
      expect(h.store.fingerprint()).toBe(before);
    }
  });
});

describe('a restart', () => {
  it('forgets answers that were in the making, keeping the messages', async () => {
    const res = await start('maya', { body: 'Anyone?' });
    const t = thread(res.body.id);
    t.answering = [{ key: 'k', name: 'Claude Code', agent: 'claude-code', bot: null, for_id: null }];
    const again = new Store({});
    again.restore(JSON.parse(JSON.stringify(h.store.snapshot())));
    const restored = threadsState(again).threads.get(res.body.id)!;
    expect(restored.answering).toEqual([]);
    expect(restored.messages.map((m) => m.body)).toEqual(['Anyone?']);
    t.answering = [];
  });
});
