import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseDotenv } from '../src/store/dotenv.ts';
import { useSealKey } from '../src/store/sealing.ts';
import { sessionValues } from '../src/store/session-secrets.ts';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';
import { joinRunner, until, type TestRunner } from './runner-support.ts';
import { SoftAuthenticator, type Options } from './soft-authenticator.ts';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 20_000 });

const ORIGIN = 'http://localhost:5173';
const VALUE = 'pg://admin:Tr0ub4dor&3@db.internal/shop';
const PROD_VALUE = 'sk_live_9f8e7d6c5b4a3f2e1d0c';
let h: Harness;
let ids: ReturnType<Harness['ids']>;
let robin: string;
let tomas: string;

beforeEach(async () => {
  h = await startHarness({ sendsEmail: false });
  ids = h.ids();
  robin = await h.signIn(DEMO_EMAIL);
  tomas = await h.signIn('tomas@dovrel.test');
});
afterEach(async () => {
  await h.close();
});

const as = (token: string) => ({
  get: (p: string) => h.call('GET', `/v1${p}`, { token, headers: { Origin: ORIGIN } }),
  post: (p: string, body?: unknown) => h.call('POST', `/v1${p}`, { token, body, headers: { Origin: ORIGIN } }),
  put: (p: string, body?: unknown) => h.call('PUT', `/v1${p}`, { token, body, headers: { Origin: ORIGIN } }),
  patch: (p: string, body?: unknown) => h.call('PATCH', `/v1${p}`, { token, body, headers: { Origin: ORIGIN } }),
  del: (p: string) => h.call('DELETE', `/v1${p}`, { token, headers: { Origin: ORIGIN } }),
});
const secretsPath = () => `/projects/${ids.storefront}/secrets`;
const events = () => h.store.events.get(ids.storefront)!.filter((e) => e.kind.startsWith('secret.') || e.kind === 'project.environment_changed');

async function passkeyFor(token: string) {
  const auth = new SoftAuthenticator();
  const reg = await as(token).post('/me/passkeys/options', { action: { type: 'register' } });
  const added = await as(token).post('/me/passkeys', { ...auth.register(reg.body as Options, ORIGIN), password: 'test-password-7', code: '' });
  expect(added.status, added.text).toBe(200);
  return async (action: Record<string, unknown>) => {
    const opts = await as(token).post('/me/passkeys/options', { action });
    return auth.answer(opts.body as Options, ORIGIN);
  };
}

describe('secrets of a project', () => {
  it('keeps values sealed: no answer, event or snapshot carries one', async () => {
    expect((await as(tomas).put(`${secretsPath()}/dev/DATABASE_URL`, { value: VALUE })).body).toEqual({ result: 'added' });
    expect((await as(tomas).put(`${secretsPath()}/dev/DATABASE_URL`, { value: VALUE })).body).toEqual({ result: 'unchanged' });
    expect((await as(tomas).put(`${secretsPath()}/dev/DATABASE_URL`, { value: `${VALUE}2` })).body).toEqual({ result: 'rotated' });
    const list = await as(tomas).get(secretsPath());
    expect(list.body).toMatchObject({ prod_lock: 'all', may_approve: false, available: true, requests: [], secrets: [{ name: 'DATABASE_URL', environment: 'dev', locked: false, rotated: true, last_used: null }] });
    const everything = JSON.stringify([list.body, events(), h.store.snapshot()]);
    expect(everything).not.toContain('Tr0ub4dor');
    expect(everything).not.toContain(Buffer.from(VALUE).toString('base64').slice(0, 20));
    expect(events().map((e) => [e.kind, e.payload])).toEqual([
      ['secret.added', { name: 'DATABASE_URL', environment: 'dev' }],
      ['secret.rotated', { name: 'DATABASE_URL', environment: 'dev' }],
    ]);
    expect((await as(tomas).del(`${secretsPath()}/dev/DATABASE_URL`)).status).toBe(204);
    expect(events().at(-1)!.kind).toBe('secret.deleted');
  });

  it.each([
    ['a member adds a Prod secret', () => tomas, 'PUT', 'prod/STRIPE_KEY', { value: 'x' }, 403],
    ['a member deletes a Prod secret', () => tomas, 'DELETE', 'prod/STRIPE_KEY', undefined, 403],
    ['a name in lower case', () => robin, 'PUT', 'dev/stripe-key', { value: 'x' }, 400],
    ['an environment that does not exist', () => robin, 'PUT', 'staging/KEY', { value: 'x' }, 400],
    ['an empty value', () => robin, 'PUT', 'dev/KEY', { value: '' }, 400],
    ['a member imports into Prod', () => tomas, 'POST', 'import', { environment: 'prod', text: 'A=1' }, 403],
  ])('refuses when %s, changing nothing', async (_what, who, method, rest, body, status) => {
    await as(robin).put(`${secretsPath()}/prod/STRIPE_KEY`, { value: PROD_VALUE });
    const before = h.store.fingerprint();
    const res = await h.call(method, `/v1${secretsPath()}/${rest}`, { token: who(), body, headers: { Origin: ORIGIN } });
    expect(res.status, res.text).toBe(status);
    expect(h.store.fingerprint()).toBe(before);
  });

  it('imports a .env file, says what it added, changed and skipped, and keeps the rest', async () => {
    await as(robin).put(`${secretsPath()}/preview/KEPT`, { value: 'same' });
    await as(robin).put(`${secretsPath()}/preview/CHANGED`, { value: 'old' });
    const res = await as(robin).post(`${secretsPath()}/import`, { environment: 'preview', text: '# a comment\nNEW=1\nKEPT=same\nCHANGED="new"\nnot a line\n\nlower=3\n' });
    expect(res.body).toEqual({
      added: ['NEW'],
      rotated: ['CHANGED'],
      unchanged: ['KEPT'],
      skipped: [
        { line: 5, reason: 'There is no = sign.' },
        { line: 7, reason: 'A name is capital letters, digits and underscores, at most 128.' },
      ],
    });
  });

  it('says so when the server keeps no secrets, and refuses to keep one', async () => {
    useSealKey(h.store, null);
    expect((await as(robin).get(secretsPath())).body.available).toBe(false);
    const res = await as(robin).put(`${secretsPath()}/dev/KEY`, { value: 'x' });
    expect(res.status).toBe(409);
    expect(res.body.error.message).toContain('DOVREL_SECRETS_KEY');
  });

  it('tightens the Prod lock without a passkey and loosens it only with a verified one', async () => {
    await as(robin).put(`${secretsPath()}/prod/STRIPE_KEY`, { value: PROD_VALUE });
    const sign = await passkeyFor(robin);
    expect((await as(tomas).put(`${secretsPath()}/lock`, { lock: 'off' })).status).toBe(403);
    expect((await as(robin).put(`${secretsPath()}/lock`, { lock: 'chosen' })).status).toBe(403);
    // A passkey answer made for another action does not do.
    const forOther = await sign({ type: 'lock', project_id: ids.storefront, lock: 'off' });
    expect((await as(robin).put(`${secretsPath()}/lock`, { lock: 'chosen', passkey: forOther })).status).toBe(400);
    const ok = await as(robin).put(`${secretsPath()}/lock`, { lock: 'chosen', passkey: await sign({ type: 'lock', project_id: ids.storefront, lock: 'chosen' }) });
    expect(ok.body).toEqual({ prod_lock: 'chosen' });
    expect((await as(robin).get(secretsPath())).body.secrets[0]).toMatchObject({ name: 'STRIPE_KEY', locked: false });
    expect((await as(robin).put(`${secretsPath()}/prod/STRIPE_KEY/lock`, { locked: true })).status).toBe(204);
    expect((await as(robin).get(secretsPath())).body.secrets[0]).toMatchObject({ locked: true });
    expect((await as(robin).put(`${secretsPath()}/prod/STRIPE_KEY/lock`, { locked: false })).status).toBe(403);
    expect((await as(robin).put(`${secretsPath()}/prod/STRIPE_KEY/lock`, { locked: false, passkey: await sign({ type: 'unlock', project_id: ids.storefront, name: 'STRIPE_KEY' }) })).status).toBe(204);
    expect((await as(robin).put(`${secretsPath()}/lock`, { lock: 'all' })).body).toEqual({ prod_lock: 'all' });
    expect(events().map((e) => [e.kind, e.payload.lock ?? e.payload.name])).toEqual([
      ['secret.added', 'STRIPE_KEY'],
      ['secret.lock_changed', 'chosen'],
      ['secret.locked', 'STRIPE_KEY'],
      ['secret.unlocked', 'STRIPE_KEY'],
      ['secret.lock_changed', 'all'],
    ]);
  });
});

describe('the environment of a project', () => {
  it('answers its defaults, lets only its admins change it and says what changed', async () => {
    const path = `/projects/${ids.storefront}/environment`;
    expect((await as(tomas).get(path)).body).toMatchObject({ setup_command: '', setup_minutes: 10, default_environment: 'dev', no_secrets: false, default_secrets: 0, may_change: false, last_runs: [] });
    expect((await as(tomas).patch(path, { setup_minutes: 5 })).status).toBe(403);
    expect((await as(robin).patch(path, { setup_minutes: 61 })).status).toBe(400);
    const res = await as(robin).patch(path, { setup_command: 'npm ci', setup_minutes: 5, default_environment: 'preview' });
    expect(res.body).toMatchObject({ setup_command: 'npm ci', setup_minutes: 5, default_environment: 'preview', may_change: true });
    await as(robin).patch(path, { setup_command: '  ' });
    await as(robin).patch(path, { no_secrets: true });
    expect(events().map((e) => e.payload)).toEqual([
      { setup_command: 'changed', setup_minutes: 5, default_environment: 'preview', no_secrets: false },
      { setup_command: 'removed' },
      { default_environment: null, no_secrets: true },
    ]);
  });
});

describe('secrets in a session’s commands', () => {
  let box: TestRunner;
  beforeEach(async () => {
    box = await joinRunner(h, DEMO_EMAIL);
  });
  afterEach(() => box.remove());

  const updates = (id: string) => (h.store.sessionEvents.get(id) ?? []).map((e) => e.update as Record<string, any>);
  const state = (id: string) => (h.store.sessions.get(id)!.record as Record<string, any>).state;
  const start = async (prompt: string, environment: string) => {
    const res = await as(robin).post(`/projects/${ids.storefront}/sessions`, {
      prompt,
      machine_id: box.machineId,
      agent: 'claude-code',
      folder: box.repo,
      environment,
      task_number: null,
      audience: null,
      attachments: [],
    });
    expect(res.status, res.text).toBe(201);
    const id = res.body.id as string;
    // Edits are allowed as they come.
    void until('a permission request', () => updates(id).find((u) => u?.type === 'permission_request'), 20_000).then((ask) =>
      as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' }),
    );
    return id;
  };

  it('runs the setup command with the secrets, masks them in its output, and lists the run', async () => {
    await as(robin).put(`${secretsPath()}/dev/DATABASE_URL`, { value: VALUE });
    // The value printed whole, split over two writes, and base64-encoded.
    const setup = `printf '%s\\n' "$DATABASE_URL"; printf '%s' "$DATABASE_URL" | head -c 12; sleep 0.2; printf '%s\\n' "$DATABASE_URL" | tail -c +13; printf '%s' "$DATABASE_URL" | base64 -w0; echo; test -n "$DATABASE_URL"`;
    await as(robin).patch(`/projects/${ids.storefront}/environment`, { setup_command: setup, setup_minutes: 1 });
    const id = await start('Tidy the readme', 'dev');
    await until('the turn to end', () => state(id) === 'idle', 20_000);
    const step = updates(id).findLast((u) => u?.type === 'tool_update' && u.id === 'setup-1')!;
    expect(step).toMatchObject({ status: 'completed', exit_code: 0 });
    expect(step.output).toBe('***\n***\n***');
    const seen = JSON.stringify(updates(id));
    expect(seen).not.toContain('Tr0ub4dor');
    expect(seen).not.toContain(Buffer.from(VALUE).toString('base64').slice(4, 24));
    const env = await as(robin).get(`/projects/${ids.storefront}/environment`);
    expect(env.body.last_runs).toMatchObject([{ session_id: id, result: 'passed', machine_name: 'Test box' }]);
    expect((await as(robin).get(secretsPath())).body.secrets[0].last_used).toMatchObject({ session_id: id });
  });

  it('masks on the server too what a runner reports with a value in it', async () => {
    await as(robin).put(`${secretsPath()}/dev/SHORT_TOKEN`, { value: 'Zq9Xw7Lm' });
    // The scripted agent repeats the prompt in its thoughts: the value comes back from the runner unmasked.
    const id = await start('Tidy Zq9Xw7Lm away', 'dev');
    await until('the turn to end', () => state(id) === 'idle', 20_000);
    const fromRunner = updates(id).filter((u) => u?.type !== 'prompt');
    expect(JSON.stringify(fromRunner)).not.toContain('Zq9Xw7Lm');
    expect(fromRunner.some((u) => u?.type === 'agent_thought' && String(u.text).includes('***'))).toBe(true);
  });

  it('opens a locked Prod secret for the session only after an admin approves with a passkey', async () => {
    await as(robin).put(`${secretsPath()}/prod/STRIPE_KEY`, { value: PROD_VALUE });
    const id = await start('Run the deploy check with the secrets STRIPE_KEY', 'prod');
    const asked = await until('the secrets ask', () => updates(id).find((u) => u?.type === 'secrets_asked'), 20_000);
    expect(asked).toMatchObject({ names: ['STRIPE_KEY'], command: 'printenv STRIPE_KEY' });
    expect((await as(robin).get(secretsPath())).body.requests).toMatchObject([{ id: asked.request_id, state: 'asking' }]);
    const sign = await passkeyFor(robin);
    const ok = await as(robin).post(`/secret-requests/${asked.request_id}/approve`, { passkey: await sign({ type: 'approve', request_id: asked.request_id }) });
    expect(ok.status, ok.text).toBe(200);
    expect(ok.body.ends_at).toEqual(expect.any(String));
    await until('the turn to end', () => state(id) === 'idle', 20_000);
    const run = updates(id).findLast((u) => u?.type === 'tool_update' && u.status !== 'in_progress' && typeof u.output === 'string' && u.exit_code !== undefined && u.output.includes('***'));
    // printenv exits 0 only when the variable is there: the command saw the value, the output shows it masked.
    expect(run).toMatchObject({ status: 'completed', exit_code: 0, output: '***' });
    expect(JSON.stringify(updates(id))).not.toContain(PROD_VALUE);
    // The owner closes the approval before its hour is up.
    const closed = await as(robin).post(`/secret-requests/${asked.request_id}/close`);
    expect(closed.body.state).toBe('revoked');
    expect(events().map((e) => e.kind)).toEqual(['secret.added', 'secret.asked', 'secret.approved', 'secret.revoked']);
  });

  it('ends an approval an hour after its secrets were last handed out, and the next turn gets no locked value', async () => {
    await as(robin).put(`${secretsPath()}/prod/STRIPE_KEY`, { value: PROD_VALUE });
    const id = await start('Run the deploy check with the secrets STRIPE_KEY', 'prod');
    const asked = await until('the secrets ask', () => updates(id).find((u) => u?.type === 'secrets_asked'), 20_000);
    const sign = await passkeyFor(robin);
    await as(robin).post(`/secret-requests/${asked.request_id}/approve`, { passkey: await sign({ type: 'approve', request_id: asked.request_id }) });
    await until('the turn to end', () => state(id) === 'idle', 20_000);
    const read = async () => (await as(robin).get(`/sessions/${id}/secret-requests`)).body.requests[0].state;
    // While open, what the runner gets with a turn holds the value, and handing it out starts the hour again.
    expect(sessionValues(h.store, id)).toEqual({ STRIPE_KEY: PROD_VALUE });
    h.clock.now += 60 * 60 * 1000 - 60_000;
    expect(await read()).toBe('approved');
    h.clock.now += 60_000;
    expect(await read()).toBe('revoked');
    const ended = events().at(-1)!;
    expect([ended.kind, ended.actor]).toEqual(['secret.revoked', null]);
    expect(sessionValues(h.store, id)).toEqual({});
  });
});

describe('reading a .env file', () => {
  it.each([
    ['plain lines, comments and blanks', '# c\n\nA=1\nexport B=two words # note\n', [['A', '1'], ['B', 'two words']], []],
    ['quoted values with escapes and a hash inside', 'A="x # y\\n\\"z\\""\nB=\'$NOT #expanded\'', [['A', 'x # y\n"z"'], ['B', '$NOT #expanded']], []],
    ['a line without =', 'JUST_A_NAME', [], [{ line: 1, reason: 'There is no = sign.' }]],
    ['a quote left open', 'A="open', [], [{ line: 1, reason: 'The quote is not closed on this line.' }]],
    ['an empty value', 'A=', [], [{ line: 1, reason: 'The value is empty.' }]],
    ['a name set twice: the later line wins', 'A=1\r\nA=2', [['A', '2']], [{ line: 1, reason: 'A is set again on line 2, which is used.' }]],
  ])('%s', (_what, text, lines, skipped) => {
    const got = parseDotenv(text);
    expect(got.lines.map((l) => [l.name, l.value])).toEqual(lines);
    expect(got.skipped).toEqual(skipped);
  });
});
