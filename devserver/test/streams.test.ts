import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, StreamClient, startHarness, type Harness } from './helpers.ts';

let h: Harness;
let ids: ReturnType<Harness['ids']>;
let robin: string;
const open: StreamClient[] = [];

beforeEach(async () => {
  h = await startHarness();
  ids = h.ids();
  robin = await h.signIn(DEMO_EMAIL);
});
afterEach(async () => {
  for (const c of open.splice(0)) c.ws.terminate();
  await h.close();
});

async function stream(path: string, headers?: Record<string, string>): Promise<StreamClient> {
  const client = await StreamClient.open(h.base, path, headers);
  open.push(client);
  return client;
}

const scripted = (projectId: string, title: string) =>
  h.call('POST', '/dev/events', { body: { project_id: projectId, kind: 'task.created', payload: { title } } });

describe('project stream', () => {
  it('sends every event after the cursor in order, then caught_up, then live events', async () => {
    const last = h.store.lastSeq(ids.storefront);
    const s = await stream(`/v1/projects/${ids.storefront}/stream`);
    s.send({ type: 'hello', token: robin, after: last - 3 });
    const backlog = await s.until('caught_up');
    expect(backlog.map((m) => m.type)).toEqual(['event', 'event', 'event', 'caught_up']);
    expect(backlog.slice(0, 3).map((m) => m.event.seq)).toEqual([last - 2, last - 1, last]);
    expect(backlog[0].event).toMatchObject({ project_id: ids.storefront, kind: expect.any(String), actor: expect.any(Object) });

    await scripted(ids.storefront, 'Live one');
    const live = await s.next();
    expect(live).toMatchObject({ type: 'event', event: { seq: last + 1, kind: 'task.created', payload: { title: 'Live one' } } });
  });

  it('a change made through the API reaches followers as an event', async () => {
    const s = await stream(`/v1/projects/${ids.billing}/stream`);
    s.send({ type: 'hello', token: robin, after: h.store.lastSeq(ids.billing) });
    expect(await s.next()).toEqual({ type: 'caught_up' });
    await h.call('POST', `/v1/projects/${ids.billing}/status`, { token: robin, body: { status: 'completed' } });
    expect(await s.next()).toMatchObject({ type: 'event', event: { kind: 'project.status_changed', payload: { status: 'completed' } } });
  });

  it('delivers each event once across a reconnect', async () => {
    const seen: number[] = [];
    const first = await stream(`/v1/projects/${ids.storefront}/stream`);
    first.send({ type: 'hello', token: robin, after: 0 });
    for (const m of await first.until('caught_up')) if (m.type === 'event') seen.push(m.event.seq);
    await scripted(ids.storefront, 'Before the drop');
    seen.push((await first.next()).event.seq);
    await first.close();

    // Missed while away.
    await scripted(ids.storefront, 'Missed one');
    await scripted(ids.storefront, 'Missed two');

    const second = await stream(`/v1/projects/${ids.storefront}/stream`);
    second.send({ type: 'hello', token: robin, after: seen.at(-1) });
    for (const m of await second.until('caught_up')) if (m.type === 'event') seen.push(m.event.seq);
    await scripted(ids.storefront, 'After the return');
    seen.push((await second.next()).event.seq);

    const last = h.store.lastSeq(ids.storefront);
    expect(seen).toEqual(Array.from({ length: last }, (_, i) => i + 1));
  });

  it('ignores what is not JSON or not known, and keeps only the first hello', async () => {
    const s = await stream(`/v1/projects/${ids.storefront}/stream`);
    s.send('not json');
    s.send({ no: 'type' });
    s.send({ type: 'shout' });
    s.send({ type: 'ping' });
    const last = h.store.lastSeq(ids.storefront);
    s.send({ type: 'hello', token: robin, after: last });
    s.send({ type: 'hello', token: robin, after: 0 });
    s.send({ type: 'ping' });
    expect(await s.next()).toEqual({ type: 'caught_up' });
    await scripted(ids.storefront, 'Next');
    expect((await s.next()).event.seq).toBe(last + 1);
  });

  it.each([
    ['an unknown token', () => ({ token: 'x'.repeat(43), after: 0 }), () => ids.storefront],
    ['no token', () => ({ token: '', after: 0 }), () => ids.storefront],
    ['a cursor that is not a number', () => ({ token: robin, after: 'latest' }), () => ids.storefront],
    ['a negative cursor', () => ({ token: robin, after: -1 }), () => ids.storefront],
    ['an unknown project', () => ({ token: robin, after: 0 }), () => 'p_nope'],
  ])('answers error and closes for %s', async (_name, hello, project) => {
    const s = await stream(`/v1/projects/${project()}/stream`);
    s.send({ type: 'hello', ...hello() });
    expect(await s.next()).toEqual({ type: 'error' });
    expect(await s.closed).toBe(1008);
  });

  it('answers error for a project the person cannot open', async () => {
    const jonas = await h.signIn('jonas@dovrel.test');
    const s = await stream(`/v1/projects/${ids.partnerApp}/stream`);
    s.send({ type: 'hello', token: jonas, after: 0 });
    expect(await s.next()).toEqual({ type: 'error' });
    await s.closed;
  });

  it('ends with error when access goes or the sign-in ends', async () => {
    const tomas = await h.signIn('tomas@dovrel.test');
    const s = await stream(`/v1/projects/${ids.billing}/stream`);
    s.send({ type: 'hello', token: tomas, after: h.store.lastSeq(ids.billing) });
    expect(await s.next()).toEqual({ type: 'caught_up' });
    const maya = await h.signIn('maya@dovrel.test');
    await h.call('PATCH', `/v1/projects/${ids.billing}`, { token: maya, body: { open_to_workspace: false } });
    expect(await s.next()).toEqual({ type: 'error' });

    const r = await stream(`/v1/projects/${ids.storefront}/stream`);
    r.send({ type: 'hello', token: robin, after: h.store.lastSeq(ids.storefront) });
    expect(await r.next()).toEqual({ type: 'caught_up' });
    await h.call('POST', '/v1/auth/sign-out', { token: robin });
    expect(await r.next()).toEqual({ type: 'error' });
  });
});

describe('upgrades', () => {
  it.each(['https://example.com', 'http://localhost.example.com', 'null'])('refuses the origin %s', async (origin) => {
    await expect(StreamClient.open(h.base, `/v1/projects/${ids.storefront}/stream`, { Origin: origin })).rejects.toThrow(
      'refused with 403',
    );
  });

  it.each(['dovrel://app', 'http://localhost:5173', 'http://127.0.0.1:8787'])('accepts the origin %s', async (origin) => {
    const s = await stream(`/v1/projects/${ids.storefront}/stream`, { Origin: origin });
    s.send({ type: 'hello', token: robin, after: h.store.lastSeq(ids.storefront) });
    expect(await s.next()).toEqual({ type: 'caught_up' });
  });

  it('refuses paths that are not streams', async () => {
    await expect(StreamClient.open(h.base, '/v1/projects/x/nothing')).rejects.toThrow('refused with 404');
  });
});

describe('workspace stream', () => {
  it('catches up per project, then tells when the set of projects changes', async () => {
    const tomas = await h.signIn('tomas@dovrel.test');
    const s = await stream(`/v1/workspaces/${ids.workspace}/stream`);
    const stoLast = h.store.lastSeq(ids.storefront);
    s.send({ type: 'hello', token: tomas, after: [{ project_id: ids.storefront, last_seq: stoLast - 2 }] });
    const backlog = await s.until('caught_up');
    expect(backlog.slice(0, 2).map((m) => [m.event.project_id, m.event.seq])).toEqual([
      [ids.storefront, stoLast - 1],
      [ids.storefront, stoLast],
    ]);
    expect(backlog[2]).toEqual({
      type: 'caught_up',
      projects: [
        { project_id: ids.storefront, last_seq: stoLast },
        { project_id: ids.billing, last_seq: h.store.lastSeq(ids.billing) },
      ],
    });

    // Live events of visible projects only.
    await scripted(ids.partnerApp, 'Not for Tomás');
    await scripted(ids.billing, 'For Tomás');
    expect(await s.next()).toMatchObject({ type: 'event', event: { project_id: ids.billing, payload: { title: 'For Tomás' } } });

    // A new project open to the workspace joins the set.
    const created = await h.call('POST', `/v1/workspaces/${ids.workspace}/projects`, {
      token: robin,
      body: { name: 'Wholesale Portal', key: 'WHO', color: '#f2a516', goal: null, repository: null, open_to_workspace: true },
    });
    const projects = await s.next();
    expect(projects.type).toBe('projects');
    expect(projects.projects.map((p: any) => p.project_id)).toEqual([ids.storefront, ids.billing, created.body.id]);
    // The set changes before the project's first event, so that event follows on the stream.
    expect(projects.projects[2].last_seq).toBe(0);
    expect(await s.next()).toMatchObject({ type: 'event', event: { project_id: created.body.id, seq: 1, kind: 'project.created' } });

    // Closing Billing drops it from the set, and its events stop.
    const maya = await h.signIn('maya@dovrel.test');
    await h.call('PATCH', `/v1/projects/${ids.billing}`, { token: maya, body: { open_to_workspace: false } });
    const dropped = await s.next();
    expect(dropped.type).toBe('projects');
    expect(dropped.projects.map((p: any) => p.project_id)).toEqual([ids.storefront, created.body.id]);
    await scripted(ids.billing, 'Closed now');
    await scripted(ids.storefront, 'Still open');
    expect(await s.next()).toMatchObject({ type: 'event', event: { project_id: ids.storefront, payload: { title: 'Still open' } } });
  });

  it.each([
    ['a cursor that is not a list', () => robin, 0],
    ['an entry without last_seq', () => robin, [{ project_id: 'p' }]],
    ['an unknown token', () => 'nope', []],
  ])('answers error for %s', async (_name, token, after) => {
    const s = await stream(`/v1/workspaces/${ids.workspace}/stream`);
    s.send({ type: 'hello', token: token(), after });
    expect(await s.next()).toEqual({ type: 'error' });
  });

  it('answers error for a workspace the person is not in', async () => {
    const signUp = await h.call('POST', '/v1/auth/sign-up', {
      body: { email: 'out@dovrel.test', password: 'outsider pw', display_name: 'Out', workspace_name: null, invite_token: null },
    });
    const s = await stream(`/v1/workspaces/${ids.workspace}/stream`);
    s.send({ type: 'hello', token: signUp.body.token, after: [] });
    expect(await s.next()).toEqual({ type: 'error' });
  });
});

describe('conversations stream', () => {
  async function join(email: string) {
    const token = email === DEMO_EMAIL ? robin : await h.signIn(email);
    const s = await stream(`/v1/workspaces/${ids.workspace}/conversations/stream`);
    s.send({ type: 'hello', token, after: 0 });
    expect(await s.next()).toEqual({ type: 'ready' });
    return s;
  }

  it('tells who is here, relays typing to the others in the conversation, and says what changed', async () => {
    const { people } = ids;
    const robinStream = await join(DEMO_EMAIL);
    expect(await robinStream.next()).toEqual({ type: 'here', people: [people.demo] });
    const mayaStream = await join('maya@dovrel.test');
    const both = [people.demo, people.maya].sort();
    expect(await mayaStream.next()).toEqual({ type: 'here', people: both });
    expect(await robinStream.next()).toEqual({ type: 'here', people: both });
    const tomasStream = await join('tomas@dovrel.test');
    const three = [people.demo, people.maya, people.tomas].sort();
    for (const s of [tomasStream, robinStream, mayaStream]) expect(await s.next()).toEqual({ type: 'here', people: three });

    const withMaya = [...h.store.conversations.values()].find((c) => c.people.includes(people.maya))!;
    const withTomas = [...h.store.conversations.values()].find((c) => c.people.includes(people.tomas))!;
    robinStream.send({ type: 'typing', conversation_id: withMaya.id });
    expect(await mayaStream.next()).toEqual({ type: 'typing', conversation_id: withMaya.id, user_id: people.demo });
    // Tomás is not in that conversation: the next thing he hears is typing in his own.
    robinStream.send({ type: 'typing', conversation_id: withTomas.id });
    expect(await tomasStream.next()).toEqual({ type: 'typing', conversation_id: withTomas.id, user_id: people.demo });
    // Typing in a conversation one is not in is dropped.
    tomasStream.send({ type: 'typing', conversation_id: withMaya.id });
    h.store.touchConversation(withMaya.id);
    expect(await mayaStream.next()).toEqual({ type: 'changed', conversation_id: withMaya.id });
    expect(await robinStream.next()).toEqual({ type: 'changed', conversation_id: withMaya.id });

    await tomasStream.close();
    expect(await robinStream.next()).toEqual({ type: 'here', people: both });
  });

  it('answers error for a bad token', async () => {
    const s = await stream(`/v1/workspaces/${ids.workspace}/conversations/stream`);
    s.send({ type: 'hello', token: 'nope', after: 0 });
    expect(await s.next()).toEqual({ type: 'error' });
  });
});

describe('session stream', () => {
  function addSession(audience: 'owner' | 'project') {
    h.store.addSession({
      id: 's_1',
      project_id: ids.storefront,
      owner_id: ids.people.demo,
      audience,
      record: { id: 's_1', state: 'running', title: 'Fix the cart' },
    });
    for (const text of ['one', 'two', 'three']) h.store.appendSessionEvent('s_1', { type: 'agent_text', text });
  }

  it('sends the session events after the cursor, caught_up, then events and session changes', async () => {
    addSession('owner');
    const s = await stream('/v1/sessions/s_1/stream');
    s.send({ type: 'hello', token: robin, after: 1 });
    const backlog = await s.until('caught_up');
    expect(backlog.map((m) => m.event?.seq ?? m.type)).toEqual([2, 3, 'caught_up']);
    h.store.appendSessionEvent('s_1', { type: 'agent_text', text: 'four' });
    expect(await s.next()).toMatchObject({ type: 'event', event: { seq: 4, text: 'four' } });
    h.store.updateSession('s_1', { state: 'idle' });
    expect(await s.next()).toEqual({ type: 'session', session: { id: 's_1', state: 'idle', title: 'Fix the cart' } });
  });

  it.each([
    ['owner', 'tomas@dovrel.test', 'error'],
    ['project', 'tomas@dovrel.test', 'caught_up'],
    ['project', 'jonas@dovrel.test', 'caught_up'],
  ] as const)('a session shown to %s: %s gets %s', async (audience, email, expected) => {
    addSession(audience);
    const token = await h.signIn(email);
    const s = await stream('/v1/sessions/s_1/stream');
    s.send({ type: 'hello', token, after: 3 });
    expect((await s.next()).type).toBe(expected);
  });
});
