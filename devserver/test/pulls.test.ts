import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { keepBoth } from '../src/runner/pull-turn.ts';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';
import { joinRunner, until as untilSoon, type TestRunner } from './runner-support.ts';

// Real runner, sockets and git: a busy machine needs more than the default few seconds.
vi.setConfig({ testTimeout: 90_000, hookTimeout: 30_000 });
// Fix turns play on a real runner; a loaded machine takes its time.
const until = <T>(what: string, probe: () => T | undefined | null | false) => untilSoon(what, probe, 30_000);

let h: Harness;
let ids: ReturnType<Harness['ids']>;
let robin: string;
let box: TestRunner;

beforeEach(async () => {
  h = await startHarness();
  ids = h.ids();
  robin = await h.signIn(DEMO_EMAIL);
  box = await joinRunner(h, DEMO_EMAIL);
});
afterEach(async () => {
  box.remove();
  await h.close();
});

const as = (token: string) => ({
  get: (p: string) => h.call('GET', `/v1${p}`, { token }),
  post: (p: string, body?: unknown) => h.call('POST', `/v1${p}`, { token, body }),
});
const dev = (p: string, body: unknown = {}) => h.call('POST', `/dev${p}`, { body });

const record = (id: string) => h.store.sessions.get(id)!.record as Record<string, any>;
const updates = (id: string) => (h.store.sessionEvents.get(id) ?? []).map((e) => e.update as Record<string, any>);
const news = (id: string) => updates(id).filter((u) => u.type === 'pull_request').map((u) => u.news as Record<string, any>);
const watchEvents = () => (h.store.events.get(ids.storefront) ?? []).filter((e) => e.kind === 'pull.watch').map((e) => e.payload as Record<string, any>);
const stateIs = (id: string, state: string) => until(`state ${state}`, () => record(id).state === state);
const git = (cwd: string, ...args: string[]) => execFileSync('git', ['-c', 'user.name=T', '-c', 'user.email=t@t.invalid', ...args], { cwd }).toString();

/** A session that played its first turn on the runner's repository, idle, with a pull request open. */
async function watchedSession(): Promise<{ id: string; pull: string; number: number }> {
  const res = await as(robin).post(`/projects/${ids.storefront}/sessions`, {
    prompt: 'Make the checkout faster',
    machine_id: box.machineId,
    agent: 'claude-code',
    folder: box.repo,
    environment: 'dev',
    task_number: null,
    audience: null,
    attachments: [],
  });
  expect(res.status, res.text).toBe(201);
  const id = res.body.id as string;
  const ask = await until('the edit ask', () => updates(id).find((u) => u.type === 'permission_request'));
  await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' });
  await stateIs(id, 'idle');
  const opened = await dev('/pulls/open', { session_id: id, title: 'Faster checkout' });
  expect(opened.status, opened.text).toBe(201);
  return { id, pull: `/pulls/${ids.storefront}/${opened.body.number}`, number: opened.body.number as number };
}

const branchLog = (id: string) => git(box.repo, 'log', '--format=%s', `main..${record(id).branch}`);

describe('the pull-request watch', () => {
  it('fixes a failed check with a real commit, runs the check again, and ends the session when it merges', async () => {
    const { id, pull, number } = await watchedSession();
    expect(record(id).watch).toEqual({ number, state: 'watching' });
    const detail = await as(robin).get(`/sessions/${id}/watch`);
    expect(detail.status).toBe(200);
    expect(detail.body).toMatchObject({
      watch: { number, title: 'Faster checkout', head_branch: record(id).branch, base_branch: 'main', state: 'watching', rounds: 0, max_rounds: 3 },
      checks: [
        { name: 'build', status: 'queued', conclusion: null },
        { name: 'test', status: 'queued', conclusion: null },
      ],
      review_by: null,
      review_answered: false,
    });

    await dev(`${pull}/check`, { name: 'build', conclusion: 'success' });
    await dev(`${pull}/check`, { name: 'test', conclusion: 'failure' });
    expect(news(id).slice(-1)).toEqual([{ what: 'check_failed', name: 'test' }]);
    await until('the fix turn to start', () => record(id).state === 'running');
    await stateIs(id, 'idle');
    expect(branchLog(id)).toContain('Fix the test check (#1)');
    const after = (await as(robin).get(`/sessions/${id}/watch`)).body;
    expect(after.watch.rounds).toBe(1);
    expect(after.checks.find((c: any) => c.name === 'test')).toMatchObject({ status: 'queued', conclusion: null });
    expect(watchEvents().map((e) => e.what)).toEqual(['watching', 'fixing_check']);
    // The fix turn adds no prompt: the news line ends the agent's item and the fix follows it.
    expect(updates(id).filter((u) => u.type === 'prompt')).toHaveLength(1);

    await dev(`${pull}/check`, { name: 'test', conclusion: 'success' });
    expect(news(id).slice(-1)).toEqual([{ what: 'checks_passed', count: 2 }]);

    const maya = (await h.call('POST', '/v1/auth/sign-in', { body: { email: 'maya@dovrel.test', password: 'test-password-7' } })).body.token as string;
    expect((await as(maya).post(`/sessions/${id}/watch/stop`)).status).toBe(404);

    await dev(`${pull}/merge`, { by: 'maya@dovrel.test' });
    await stateIs(id, 'ended');
    expect(record(id)).toMatchObject({ branch_state: 'merged', watch: { number, state: 'merged' } });
    expect(record(id).merged_commit).toMatch(/^[0-9a-f]{40}$/);
    expect(news(id).slice(-1)).toEqual([{ what: 'merged', by: 'Maya Lindqvist' }]);
    expect(watchEvents().slice(-1)[0]).toMatchObject({ what: 'merged', number, by: { display_name: 'Maya Lindqvist' } });
  });

  it('asks its owner once its rounds are used, and "more" lets it try again', async () => {
    const { id, pull } = await watchedSession();
    for (let round = 1; round <= 3; round++) {
      await dev(`${pull}/check`, { name: 'build', conclusion: round === 2 ? 'timed_out' : 'failure' });
      await until(`fix ${round}`, () => watchEvents().filter((e) => e.what === 'fixing_check').length === round);
      await stateIs(id, 'idle');
    }
    await dev(`${pull}/check`, { name: 'build', conclusion: 'failure' });
    expect(record(id).watch.state).toBe('asked');
    expect(record(id).state).toBe('idle');
    expect(news(id).slice(-1)).toEqual([{ what: 'asked', rounds: 3 }]);
    expect(watchEvents().slice(-1)[0]).toMatchObject({ what: 'asked', kind: 'check', about: 'build', rounds: 3 });

    expect((await as(robin).post(`/sessions/${id}/watch/more`)).status).toBe(204);
    expect(news(id).slice(-1)).toEqual([{ what: 'again', rounds: 3 }]);
    await until('the fourth fix', () => watchEvents().filter((e) => e.what === 'fixing_check').length === 4);
    const detail = (await as(robin).get(`/sessions/${id}/watch`)).body;
    expect(detail.watch).toMatchObject({ state: 'watching', rounds: 4, max_rounds: 6 });
    // Asking again for more while it watches is refused.
    expect((await as(robin).post(`/sessions/${id}/watch/more`)).status).toBe(409);
  });

  it('answers a review ask and settles real conflicts by merging the base in', async () => {
    const { id, pull } = await watchedSession();
    await dev(`${pull}/review`, { by: 'maya@dovrel.test', text: 'Name the cache' });
    expect(news(id).slice(-1)).toEqual([{ what: 'changes_asked', by: 'Maya Lindqvist', text: 'Name the cache' }]);
    await until('the review answered', () => watchEvents().some((e) => e.what === 'fixing_review'));
    await stateIs(id, 'idle');
    expect((await as(robin).get(`/sessions/${id}/watch`)).body).toMatchObject({ review_by: 'Maya Lindqvist', review_answered: true });
    expect(watchEvents().find((e) => e.what === 'fixing_review')).toMatchObject({ reviewer: 'Maya Lindqvist' });

    // Someone changes the README's last lines on main, where the branch changed them too.
    const readme = path.join(box.repo, 'README.md');
    writeFileSync(readme, `${readFileSync(readme, 'utf8')}\n## Main moved on\n`);
    git(box.repo, 'commit', '-q', '-am', 'Main moves on');
    await dev(`${pull}/conflicts`, { files: ['README.md'] });
    expect(news(id).slice(-1)).toEqual([{ what: 'conflicts', base: 'main', files: ['README.md'] }]);
    await until('the conflicts fixed', () => watchEvents().some((e) => e.what === 'fixing_conflict'));
    await stateIs(id, 'idle');
    const branch = record(id).branch;
    // main is in the branch now, and neither side's lines were lost.
    expect(git(box.repo, 'merge-base', '--is-ancestor', 'main', branch)).toBe('');
    const merged = git(box.repo, 'show', `${branch}:README.md`);
    expect(merged).toContain('## Main moved on');
    expect(merged).toContain('Make the checkout faster');
    expect(merged).not.toMatch(/^(<{7}|={7}|>{7})/m);
  });

  it('waits for an offline machine and fixes once it is back; stopping drops the watch', async () => {
    const { id, pull } = await watchedSession();
    box.runner.stop();
    await stateIs(id, 'machine_offline');
    await dev(`${pull}/check`, { name: 'build', conclusion: 'failure' });
    expect(record(id).watch.state).toBe('waiting');
    expect(news(id).slice(-1)).toEqual([{ what: 'waiting', machine: 'Test box' }]);
    box.restart();
    await until('the fix after the machine came back', () => watchEvents().some((e) => e.what === 'fixing_check'));
    expect(record(id).watch.state).toBe('watching');
    await stateIs(id, 'idle');

    expect((await as(robin).post(`/sessions/${id}/watch/stop`)).status).toBe(204);
    expect(record(id).watch.state).toBe('stopped');
    expect(news(id).slice(-1)).toEqual([{ what: 'stopped', by: 'Robin Hale' }]);
    await dev(`${pull}/check`, { name: 'build', conclusion: 'failure' });
    expect(record(id).state).toBe('idle');
    await dev(`${pull}/close`);
    expect((await as(robin).get(`/sessions/${id}/watch`)).body.watch.state).toBe('stopped');
    expect((await h.call('GET', `/dev${pull}`)).body.state).toBe('closed');
  });

  it('a failure after the session ended is fixed by a new session that carries it on', async () => {
    const { id, pull, number } = await watchedSession();
    expect((await as(robin).post(`/sessions/${id}/end`)).status).toBe(204);
    await stateIs(id, 'ended');
    await dev(`${pull}/review`, { name: 'Outside reviewer', text: 'Smaller please' });
    const next = await until('the session that carries on', () => record(id).continued_in as string | null);
    expect(record(next)).toMatchObject({ continues: id, branch: record(id).branch, watch: { number, state: 'watching' } });
    expect(news(next)).toContainEqual({ what: 'carried_on', from: id });
    await until('the review answered', () => watchEvents().some((e) => e.what === 'fixing_review' && e.session_id === next));
    await stateIs(next, 'idle');
    expect(branchLog(id)).toContain('Answer the review (#1)');
    expect((await as(robin).get(`/sessions/${next}/watch`)).body.watch).toMatchObject({ number, rounds: 1, state: 'watching' });
    await dev(`${pull}/merge`);
    await stateIs(next, 'ended');
    expect(news(next).slice(-1)).toEqual([{ what: 'merged', by: null }]);
  });

  it('a session asked to open a draft pull request when done opens one and watches it', async () => {
    const res = await as(robin).post(`/projects/${ids.storefront}/sessions`, {
      prompt: 'Tidy the README\n\nWhen the work is done and the tests pass, commit it, push the branch and open a draft pull request that says what changed.',
      machine_id: box.machineId,
      agent: 'claude-code',
      folder: box.repo,
      environment: 'dev',
      task_number: null,
      audience: null,
      attachments: [],
    });
    const id = res.body.id as string;
    const ask = await until('the edit ask', () => updates(id).find((u) => u.type === 'permission_request'));
    await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' });
    await stateIs(id, 'idle');
    expect(record(id).watch).toEqual({ number: 1, state: 'watching' });
    expect((await as(robin).get(`/sessions/${id}/watch`)).body.watch).toMatchObject({ title: record(id).title, head_branch: record(id).branch });
    expect(updates(id).some((u) => u.type === 'open_pull')).toBe(false);
  });

  it('a session without a pull request has no watch detail', async () => {
    const res = await as(robin).post(`/projects/${ids.storefront}/sessions`, {
      prompt: 'Just talk',
      machine_id: box.machineId,
      agent: 'claude-code',
      folder: '',
      environment: 'dev',
      task_number: null,
      audience: null,
      attachments: [],
    });
    const id = res.body.id as string;
    expect((await as(robin).get(`/sessions/${id}/watch`)).status).toBe(404);
    expect((await dev('/pulls/open', { session_id: id })).status).toBe(409);
  });
});

describe('keeping both sides of a conflict', () => {
  it.each([
    ['one hunk', 'a\n<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> main\nz\n', 'a\nours\ntheirs\nz\n'],
    ['two hunks', '<<<<<<< HEAD\n1\n=======\n2\n>>>>>>> main\nmid\n<<<<<<< HEAD\n3\n=======\n4\n>>>>>>> main\n', '1\n2\nmid\n3\n4\n'],
    ['no markers', 'plain\n', 'plain\n'],
  ])('%s', (_, text, kept) => {
    expect(keepBoth(text)).toBe(kept);
  });
});
