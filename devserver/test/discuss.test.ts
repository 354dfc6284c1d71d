import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { taskTitleFrom } from '../src/store/discuss.ts';
import { parseMentions } from '../src/store/mentions.ts';
import { DEMO_EMAIL, makeProject, startHarness, type Harness } from './helpers.ts';

// Discuss over a real socket: threads and replies, read marks, mentions and their states, edits,
// deletions, reactions, resolving, search and making a task from a thread.
let h: Harness;
let ids: ReturnType<Harness['ids']>;
const tokens: Record<string, string> = {};
let project: { id: string; key: string };
let made = 0;

beforeAll(async () => {
  h = await startHarness();
  ids = h.ids();
  for (const who of ['demo', 'maya', 'tomas', 'priya']) tokens[who] = await h.signIn(`${who}@dovrel.test`);
});
afterAll(() => h.close());

beforeEach(async () => {
  made++;
  project = await makeProject(h, tokens.maya, `Talk ${made}`, `TK${made}`);
});

const as = (who: string) => ({ token: tokens[who] });
const url = (rest = '') => `/v1/projects/${project.id}/threads${rest}`;
async function start(who: string, body: string, extra: Record<string, unknown> = {}) {
  const res = await h.call('POST', url(), { ...as(who), body: { title: '', body, mentions: [], bots: [], agents: [], ...extra } });
  expect(res.status, res.text).toBe(201);
  return res.body;
}
async function reply(who: string, threadId: string, body: string, extra: Record<string, unknown> = {}) {
  const res = await h.call('POST', url(`/${threadId}/replies`), { ...as(who), body: { body, mentions: [], bots: [], agents: [], ...extra } });
  expect(res.status, res.text).toBe(201);
  return res.body;
}
const list = async (who: string) => (await h.call('GET', url(), as(who))).body;
const detail = async (who: string, threadId: string) => (await h.call('GET', url(`/${threadId}`), as(who))).body;
const ok = async (res: Promise<{ status: number; text: string }>) => {
  const r = await res;
  expect(r.status, r.text).toBeLessThan(300);
};
const mentionsOf = async (who: string) => (await h.call('GET', `/v1/projects/${project.id}/mentions`, as(who))).body.mentions;
const lastEvent = () => h.store.events.get(project.id)!.at(-1)!;

describe('threads and the list', () => {
  it('starts a thread, answers it in the list with its reply line facts, and tells the project', async () => {
    const started = await start('maya', 'Shall we move the launch?');
    expect(started).toMatchObject({ title: '', message_count: 1, created_by: { id: ids.people.maya }, first_message: { body: 'Shall we move the launch?' } });
    expect(lastEvent()).toMatchObject({ kind: 'thread.started', payload: { thread_id: started.id, message: { body: 'Shall we move the launch?' } } });
    const r = await reply('tomas', started.id, 'Fine by me');
    expect(r.seq).toBe(lastEvent().seq);
    await reply('priya', started.id, 'Also fine', { reply_to: r.id });
    const l = await list('maya');
    expect(l.last_seq).toBe(h.store.lastSeq(project.id));
    const item = l.threads.find((t: any) => t.id === started.id);
    expect(item).toMatchObject({
      message_count: 3,
      participants: [{ id: ids.people.maya }, { id: ids.people.tomas }, { id: ids.people.priya }],
      last_message: { body: 'Also fine', reply_to: { id: r.id, body: 'Fine by me', author: { id: ids.people.tomas } } },
      task: null,
      resolved_at: null,
      decisions: 0,
      started_with_task: false,
    });
    const d = await detail('priya', started.id);
    expect(d.messages.map((m: any) => m.body)).toEqual(['Shall we move the launch?', 'Fine by me', 'Also fine']);
    expect(d).toMatchObject({ task: null, task_history: [], decisions: [], answering: [], last_seq: h.store.lastSeq(project.id) });
  });

  it('keeps threads made for a task out of the list and the counts', async () => {
    const task = await h.call('POST', `/v1/projects/${project.id}/tasks`, { ...as('maya'), body: { title: 'Print it', description: null, assignee_id: null, due_on: null } });
    await reply('tomas', task.body.thread_id, 'On it');
    const l = await list('maya');
    expect(l.threads).toEqual([]);
    expect(l.unread).toEqual([]);
    // It can still be read by its id, for the task's page.
    expect((await detail('maya', task.body.thread_id)).thread.started_with_task).toBe(true);
  });

  it('refuses empty and too long bodies, strangers and unknown threads', async () => {
    const cases: [string, unknown, number, string][] = [
      ['maya', { title: '', body: '   ' }, 400, 'Write something first.'],
      ['maya', { title: '', body: 'x'.repeat(8001) }, 400, 'A message holds at most 8000 characters.'],
    ];
    for (const [who, body, status, message] of cases) {
      const res = await h.call('POST', url(), { ...as(who), body });
      expect([res.status, res.body.error.message]).toEqual([status, message]);
    }
    expect((await h.call('POST', url(), { ...as('maya'), body: { title: '', body: 'x'.repeat(8000) } })).status).toBe(201);
    expect((await h.call('GET', url('/th_nothing'), as('maya'))).status).toBe(404);
    expect((await h.call('GET', url(), {})).status).toBe(401);
  });

  it('finds threads by title, message or writer, without regard to case', async () => {
    const a = await start('maya', 'The MENU font is too thin');
    const b = await start('tomas', 'Lunch?');
    await reply('priya', b.id, 'Thai place');
    const find = async (q: string) => (await h.call('GET', `${url('/search')}?q=${encodeURIComponent(q)}`, as('demo'))).body.thread_ids;
    expect(await find('menu')).toEqual([a.id]);
    expect(await find('thai')).toEqual([b.id]);
    expect(await find('tomás')).toEqual([b.id]);
    expect(await find('nothing like it')).toEqual([]);
  });
});

describe('read marks', () => {
  it('counts what others wrote since the reader last read, per thread and for everything', async () => {
    const mine = await start('maya', 'One');
    const theirs = await start('tomas', 'Two');
    await reply('tomas', mine.id, 'Three');
    await reply('maya', theirs.id, 'Four');
    const unread = async (who: string) => Object.fromEntries((await list(who)).unread.map((u: any) => [u.thread_id, [u.count, u.first]]));

    // Own messages never count; the first message of a thread is told apart.
    expect(await unread('maya')).toEqual({ [mine.id]: [1, false], [theirs.id]: [1, true] });
    expect(await unread('priya')).toEqual({ [mine.id]: [2, true], [theirs.id]: [2, true] });

    await ok(h.call('POST', url(`/${mine.id}/read`), as('priya')));
    expect(await unread('priya')).toEqual({ [theirs.id]: [2, true] });

    // A later reply is unread again on its own.
    await reply('tomas', mine.id, 'Five');
    expect(await unread('priya')).toEqual({ [mine.id]: [1, false], [theirs.id]: [2, true] });

    await ok(h.call('POST', url('/read'), as('priya')));
    expect(await unread('priya')).toEqual({});
    // Other people's marks are their own.
    expect(await unread('demo')).toEqual({ [mine.id]: [3, true], [theirs.id]: [2, true] });
  });
});

describe('mentions', () => {
  it('parses "@<name>" with longer names first, and not inside words or addresses', () => {
    const people = [
      { id: 'ann', display_name: 'Ann' },
      { id: 'annlee', display_name: 'Ann Lee' },
      { id: 'bo', display_name: 'Bo' },
      { id: 'tomas', display_name: 'Tomás Ferreira' },
    ];
    const cases: [string, string[]][] = [
      ['@Ann Lee can you look?', ['annlee']],
      ['@Ann and @Ann Lee', ['annlee', 'ann']],
      ['@ann lee, then @bo.', ['annlee', 'bo']],
      ['mail ann@Bo or @Annie', []],
      ['(@Tomás Ferreira) yes', ['tomas']],
      ['@Bob is here, @Bo', ['bo']],
      ['nobody here', []],
    ];
    for (const [body, want] of cases) expect(parseMentions(body, people).sort(), body).toEqual(want.sort());
  });

  it('keeps asked and named people who may open the project, never the writer or strangers', async () => {
    const t = await start('maya', 'Hi @Priya Raman and @Maya Lindqvist', { mentions: [ids.people.tomas, 'u_stranger', ids.people.maya] });
    expect(t.first_message.mentions.map((p: any) => p.id).sort()).toEqual([ids.people.priya, ids.people.tomas].sort());
    const [m] = await mentionsOf('priya');
    expect(m).toMatchObject({ project: { id: project.id, key: project.key }, thread_id: t.id, state: 'new', message: { id: t.first_message.id } });
    expect(await mentionsOf('maya')).toEqual([]);
  });

  it('moves new → read → done, a reply by the mentioned person marks it done, and Undo reads it again', async () => {
    const t = await start('maya', 'Question for @Priya Raman');
    const mid = t.first_message.id;
    const state = async () => (await mentionsOf('priya')).map((m: any) => [m.state, m.done_by_reply]);
    await ok(h.call('POST', `/v1/projects/${project.id}/mentions/${mid}`, { ...as('priya'), body: { state: 'read' } }));
    expect(await state()).toEqual([['read', false]]);
    await ok(h.call('POST', `/v1/projects/${project.id}/mentions/${mid}`, { ...as('priya'), body: { state: 'done' } }));
    expect(await state()).toEqual([['done', false]]);
    await ok(h.call('POST', `/v1/projects/${project.id}/mentions/${mid}`, { ...as('priya'), body: { state: 'read' } }));
    expect(await state()).toEqual([['read', false]]);

    // A reply by someone else leaves it; the mentioned person's own reply settles it.
    await reply('tomas', t.id, 'I think so');
    expect(await state()).toEqual([['read', false]]);
    await reply('priya', t.id, 'Yes');
    expect(await state()).toEqual([['done', true]]);

    const ws = await h.call('GET', `/v1/workspaces/${ids.workspace}/mentions`, as('priya'));
    expect(ws.body.mentions.filter((m: any) => m.thread_id === t.id)).toEqual([]);
    expect(ws.body.done.find((m: any) => m.thread_id === t.id)).toMatchObject({ state: 'done', done_by_reply: true });
    // Only one's own mentions can be set.
    const other = await h.call('POST', `/v1/projects/${project.id}/mentions/${mid}`, { ...as('tomas'), body: { state: 'done' } });
    expect(other.status).toBe(404);
  });

  it('follows edits and deletions of the mentioning message', async () => {
    const t = await start('maya', 'For @Priya Raman');
    const mid = t.first_message.id;
    await ok(h.call('PATCH', url(`/${t.id}/messages/${mid}`), { ...as('maya'), body: { body: 'For @Tomás Ferreira', mentions: [] } }));
    expect(await mentionsOf('priya')).toEqual([]);
    expect((await mentionsOf('tomas')).map((m: any) => m.state)).toEqual(['new']);
    await ok(h.call('DELETE', url(`/${t.id}/messages/${mid}`), as('maya')));
    expect(await mentionsOf('tomas')).toEqual([]);
  });
});

describe('changing messages', () => {
  it('lets only the writer edit or delete, marks edits and tells the project', async () => {
    const t = await start('maya', 'Frist');
    const mid = t.first_message.id;
    expect((await h.call('PATCH', url(`/${t.id}/messages/${mid}`), { ...as('tomas'), body: { body: 'Mine now' } })).status).toBe(403);
    expect((await h.call('DELETE', url(`/${t.id}/messages/${mid}`), as('tomas'))).status).toBe(403);
    await ok(h.call('PATCH', url(`/${t.id}/messages/${mid}`), { ...as('maya'), body: { body: 'First', mentions: [] } }));
    expect(lastEvent()).toMatchObject({ kind: 'message.edited', payload: { thread_id: t.id, message: { id: mid, body: 'First' } } });
    const r = await reply('tomas', t.id, 'Quoting', { reply_to: mid });
    await ok(h.call('DELETE', url(`/${t.id}/messages/${mid}`), as('maya')));
    expect(lastEvent()).toMatchObject({ kind: 'message.deleted', payload: { message_id: mid, was_first: true } });
    const d = await detail('tomas', t.id);
    // The thread stays, without its first message; the reply is not taken for it.
    expect(d.thread).toMatchObject({ first_message: null, message_count: 1 });
    expect(d.messages.map((m: any) => m.id)).toEqual([r.id]);
    await reply('priya', t.id, 'Still here');
    expect((await list('tomas')).unread.find((u: any) => u.thread_id === t.id)).toEqual({ thread_id: t.id, count: 1, first: false });
    // The quote stays with nothing in it.
    expect(d.messages[0].reply_to).toEqual({ id: mid, author: null, body: null });
  });

  it('adds and takes back reactions per person, once each', async () => {
    const t = await start('maya', 'Ship it?');
    const mid = t.first_message.id;
    const reactAs = (who: string, emoji: string, on: boolean) =>
      ok(h.call('POST', url(`/${t.id}/messages/${mid}/reactions`), { ...as(who), body: { emoji, on } }));
    const reactions = async () => (await detail('maya', t.id)).messages[0].reactions.map((r: any) => [r.emoji, r.people.map((p: any) => p.id)]);
    await reactAs('tomas', '👍', true);
    await reactAs('priya', '👍', true);
    const seq = h.store.lastSeq(project.id);
    await reactAs('priya', '👍', true);
    expect(h.store.lastSeq(project.id)).toBe(seq);
    await reactAs('maya', '🎉', true);
    expect(await reactions()).toEqual([['👍', [ids.people.tomas, ids.people.priya]], ['🎉', [ids.people.maya]]]);
    await reactAs('tomas', '👍', false);
    await reactAs('maya', '🎉', false);
    expect(await reactions()).toEqual([['👍', [ids.people.priya]]]);
    expect(lastEvent()).toMatchObject({ kind: 'message.unreacted', payload: { emoji: '🎉', on: false } });
    const bad = await h.call('POST', url(`/${t.id}/messages/${mid}/reactions`), { ...as('maya'), body: { emoji: 'a b', on: true } });
    expect(bad.status).toBe(400);
  });

  it('resolves and reopens, and a reply keeps a resolved thread resolved', async () => {
    const t = await start('maya', 'Done?');
    const res = await h.call('POST', url(`/${t.id}/resolve`), as('tomas'));
    expect(res.body).toMatchObject({ resolved_by: { id: ids.people.tomas } });
    expect(lastEvent()).toMatchObject({ kind: 'thread.resolved', payload: { thread_id: t.id } });
    expect((await h.call('POST', url(`/${t.id}/resolve`), as('maya'))).status).toBe(409);
    await reply('priya', t.id, 'One more thing');
    expect((await detail('maya', t.id)).thread.resolved_at).not.toBeNull();
    await ok(h.call('POST', url(`/${t.id}/reopen`), as('maya')));
    expect((await detail('maya', t.id)).thread.resolved_at).toBeNull();
    expect(lastEvent().kind).toBe('thread.reopened');
  });
});

describe('making a task from a thread', () => {
  it('cuts a title from the thread’s words', () => {
    const long = `${'word '.repeat(39)}word`; // 199 characters, no full stop
    const cases: [string, string][] = [
      ['@Maya can   you fix the cart? It empties.', 'Maya can you fix the cart?'],
      ['Version 1.2 breaks', 'Version 1.2 breaks'],
      ['email a@b.c now', 'email a@b.c now'],
      [long, `${'word '.repeat(23)}word…`],
      ['x'.repeat(130), `${'x'.repeat(120)}…`],
    ];
    for (const [text, want] of cases) expect(taskTitleFrom(text), text).toBe(want);
    const cut = taskTitleFrom('a'.repeat(70) + ' ' + 'b'.repeat(129));
    expect(cut).toBe(`${'a'.repeat(70)}…`);
  });

  it('keeps the thread as the task’s conversation, or links it while the task starts its own', async () => {
    const kept = await start('maya', 'The cart empties on Safari. Anyone?');
    const task = await h.call('POST', url(`/${kept.id}/task`), { ...as('tomas'), body: { title: null, assignee_id: null, labels: [], needs: [], keep_thread: true } });
    expect(task.status, task.text).toBe(201);
    expect(task.body).toMatchObject({ title: 'The cart empties on Safari.', thread_id: kept.id, from_thread: kept.id, comments: 1, created_by: { id: ids.people.tomas } });
    expect(lastEvent()).toMatchObject({ kind: 'task.created', payload: { thread_id: kept.id, keep_thread: true } });
    await reply('priya', kept.id, 'Same on iOS', { reply_to: kept.first_message.id });
    const onTask = await h.call('GET', `/v1/projects/${project.id}/tasks/${task.body.number}`, as('maya'));
    expect(onTask.body.messages.map((m: any) => m.body)).toEqual(['The cart empties on Safari. Anyone?', 'Same on iOS']);
    // The task's page shows the quote too.
    expect(onTask.body.messages[1].reply_to).toMatchObject({ id: kept.first_message.id, body: 'The cart empties on Safari. Anyone?' });
    const d = await detail('maya', kept.id);
    expect(d.thread.task).toEqual({ number: task.body.number, key: task.body.key, title: task.body.title });
    expect(d.task).toMatchObject({ number: task.body.number });
    expect(d.task_history.map((e: any) => e.kind)).toEqual(['task.created']);
    // It stays in Discuss, and carries the decisions recorded on its task.
    expect((await list('maya')).threads.map((t: any) => t.id)).toContain(kept.id);
    const decided = await h.call('POST', `/v1/projects/${project.id}/decisions`, { ...as('priya'), body: { text: 'Fix Safari first.', task_number: task.body.number } });
    expect(decided.status, decided.text).toBeLessThan(300);
    const withDecision = await detail('maya', kept.id);
    expect(withDecision.decisions).toMatchObject([{ text: 'Fix Safari first.', made_by: { id: ids.people.priya } }]);
    expect(withDecision.thread.decisions).toBe(1);
    expect((await h.call('POST', url(`/${kept.id}/task`), { ...as('tomas'), body: { keep_thread: true } })).status).toBe(409);

    const apart = await start('maya', 'Another one');
    const own = await h.call('POST', url(`/${apart.id}/task`), { ...as('maya'), body: { title: 'Own talk', keep_thread: false } });
    expect(own.body.thread_id).not.toBe(apart.id);
    expect(own.body).toMatchObject({ from_thread: apart.id, comments: 0 });
    expect((await detail('maya', apart.id)).thread.task).toMatchObject({ number: own.body.number });
  });

  it('changes nothing when the task is refused', async () => {
    const t = await start('maya', 'Needs a ghost');
    const before = h.store.fingerprint();
    const res = await h.call('POST', url(`/${t.id}/task`), { ...as('maya'), body: { title: 'X', needs: [99], keep_thread: true } });
    expect(res.status).toBe(400);
    expect(h.store.fingerprint()).toBe(before);
  });
});

describe('the demo', () => {
  it('gives the demo person threads in every state, something unread and mentions in every state', async () => {
    const demo = await startHarness({ seed: 'demo' });
    try {
      const token = await demo.signIn(DEMO_EMAIL);
      const sto = [...demo.store.projects.values()].find((p) => p.key === 'STO')!;
      const l = (await demo.call('GET', `/v1/projects/${sto.id}/threads`, { token })).body;
      expect(l.threads.some((t: any) => t.resolved_at !== null)).toBe(true);
      expect(l.threads.some((t: any) => t.task !== null)).toBe(true);
      expect(l.threads.some((t: any) => t.answered_by.length > 0)).toBe(true);
      expect(l.threads.some((t: any) => t.first_message.reactions.length > 0)).toBe(true);
      expect(l.threads.every((t: any) => t.message_count >= 1 && t.first_message.seq > 0)).toBe(true);
      expect(l.unread.map((u: any) => u.first).sort()).toEqual([false, true]);
      const mentions = (await demo.call('GET', `/v1/projects/${sto.id}/mentions`, { token })).body.mentions;
      expect(mentions.map((m: any) => m.state).sort()).toEqual(['done', 'new', 'read']);
      // Every message's seq is the event that told it.
      const log = demo.store.events.get(sto.id)!;
      for (const t of l.threads) expect(log[t.last_message.seq - 1].payload).toMatchObject({ message: { id: t.last_message.id } });
    } finally {
      await demo.close();
    }
  });
});
