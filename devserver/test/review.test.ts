import { execFileSync } from 'node:child_process';
import { appendFileSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';
import { joinRunner, until, type TestRunner } from './runner-support.ts';
import { newSideLines } from '../src/store/review.ts';

// Real sockets, a real runner and real git.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

let h: Harness;
let ids: ReturnType<Harness['ids']>;
let robin: string;
let maya: string;
let box: TestRunner;

beforeEach(async () => {
  h = await startHarness();
  ids = h.ids();
  robin = await h.signIn(DEMO_EMAIL);
  maya = await h.signIn('maya@dovrel.test');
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
const record = (id: string) => h.store.sessions.get(id)!.record as Record<string, any>;
const updates = (id: string) => (h.store.sessionEvents.get(id) ?? []).map((e) => e.update as Record<string, any>);
const gitIn = (cwd: string, ...args: string[]) =>
  execFileSync('git', ['-c', 'user.name=T', '-c', 'user.email=t@t.invalid', ...args], { cwd }).toString();

/** A session in the demo project that edited README.md and its notes, idle and shared with the project. */
async function editedSession(): Promise<string> {
  const res = await as(robin).post(`/projects/${ids.storefront}/sessions`, {
    prompt: 'Make the checkout faster',
    machine_id: box.machineId,
    agent: 'claude-code',
    folder: box.repo,
    environment: 'dev',
    task_number: null,
    audience: 'project',
    attachments: [],
  });
  expect(res.status, res.text).toBe(201);
  const id = res.body.id as string;
  const ask = await until('the edit to be asked', () => updates(id).find((u) => u.type === 'permission_request'));
  await as(robin).post(`/sessions/${id}/answer`, { request_id: ask.request_id, option_id: 'allow' });
  await until('the turn to end', () => record(id).state === 'idle' && updates(id).some((u) => u.type === 'changes'));
  return id;
}

const lastChanges = (id: string) => updates(id).filter((u) => u.type === 'changes').at(-1)!;

describe('the review of a session', () => {
  it('a comment on a range that asks the agent gets a real change to the file and the agent’s answer in the thread', async () => {
    const id = await editedSession();
    const readme = newSideLines(lastChanges(id).patch, 'README.md');
    expect(readme.get(5)).toMatch(/^## /);

    // Others read the review and may comment, but may not address the agent.
    expect((await as(maya).get(`/sessions/${id}/review`)).body).toEqual({ comments: [], viewed: [], may_ask: false });
    const refused = await as(maya).post(`/sessions/${id}/review/comments`, { path: 'README.md', line: 5, parent_id: null, body: '@claude do it', ask_agent: true });
    expect(refused.status).toBe(403);

    const sent = await as(robin).post(`/sessions/${id}/review/comments`, {
      path: 'README.md', start_line: 5, line: 7, parent_id: null, body: '@claude say what it speeds up', ask_agent: true,
    });
    expect(sent.status, sent.text).toBe(201);
    expect(sent.body.may_ask).toBe(true);
    const root = sent.body.comments[0];
    expect(root).toMatchObject({ path: 'README.md', line: 7, start_line: 5, parent_id: null, waiting: true, anchor: [readme.get(5), readme.get(6), readme.get(7)] });

    await until('the agent to answer', () => record(id).state === 'idle' && updates(id).filter((u) => u.type === 'review_changed').length >= 2);
    const after = (await as(maya).get(`/sessions/${id}/review`)).body;
    const reply = after.comments.find((c: any) => c.parent_id === root.id);
    expect(reply).toMatchObject({ agent: 'claude-code', author: null, body: 'Done: I changed `README.md` as asked and committed it.' });
    expect(after.comments[0].waiting).toBe(false);

    // The change is real: below line 7 of the branch's README, committed and in the session's changes.
    const worktree = box.state.worktree(id);
    const lines = readFileSync(path.join(worktree, 'README.md'), 'utf8').split('\n');
    expect(lines[7]).toBe('Changed in review: say what it speeds up');
    expect(gitIn(worktree, 'status', '--porcelain')).toBe('');
    expect(newSideLines(lastChanges(id).patch, 'README.md').get(8)).toBe('Changed in review: say what it speeds up');
  });

  it('viewed marks and resolved threads are kept per session and announced in its events', async () => {
    const id = await editedSession();
    const viewed = await as(maya).post(`/sessions/${id}/review/viewed`, { path: 'README.md', viewed: true });
    expect(viewed.body.viewed).toEqual(['README.md']);
    const comment = await as(maya).post(`/sessions/${id}/review/comments`, { path: 'README.md', line: 5, parent_id: null, body: 'Nice', ask_agent: false });
    const rootId = comment.body.comments[0].id;
    const replied = await as(robin).post(`/sessions/${id}/review/comments`, { path: 'ignored.ts', line: 99, parent_id: rootId, body: 'Thanks', ask_agent: false });
    expect(replied.body.comments[1]).toMatchObject({ parent_id: rootId, path: 'README.md', line: 5 });
    const resolved = await as(robin).post(`/sessions/${id}/review/comments/${rootId}/resolve`, { resolved: true });
    expect(resolved.body.comments[0]).toMatchObject({ resolved_by: { id: ids.people.demo } });
    expect((await as(robin).post(`/sessions/${id}/review/comments/nope/resolve`, { resolved: true })).status).toBe(404);
    expect((await as(robin).post(`/sessions/${id}/review/comments`, { path: 'other.ts', line: 1, parent_id: null, body: 'x', ask_agent: false })).status).toBe(400);
    expect(updates(id).filter((u) => u.type === 'review_changed')).toHaveLength(4);
    // Nothing open to ask about once the only thread is resolved.
    expect((await as(robin).post(`/sessions/${id}/review/ask-for-changes`)).status).toBe(409);
  });

  it('asking for a pull request has the agent push the branch, then the code host opens it and the session watches it', async () => {
    const id = await editedSession();
    expect((await as(maya).post(`/sessions/${id}/review/pull-request`)).status).toBe(403);
    expect((await as(robin).post(`/sessions/${id}/review/pull-request`)).status).toBe(204);
    await until('the pull request', () => record(id).watch?.state === 'watching' && record(id).state === 'idle');
    expect(updates(id).some((u) => u.type === 'tool_call' && u.title === `Run git push -u origin ${record(id).branch}`)).toBe(true);
    expect(updates(id).some((u) => u.type === 'pull_request')).toBe(true);
  });

  it('merges the branch into its base as one commit and removes the branch and its worktree', async () => {
    const id = await editedSession();
    const branch = record(id).branch as string;
    const state = await as(maya).get(`/sessions/${id}/branch`);
    expect(state.body).toMatchObject({ ahead: 1, uncommitted_count: 0, base: 'main', base_folder: box.repo, blocked: false, base_uncommitted: [] });
    expect((await as(maya).post(`/sessions/${id}/merge`, { squash: true, remove: true })).status).toBe(403);

    const res = await as(robin).post(`/sessions/${id}/merge`, { squash: true, remove: true });
    expect(res.status, res.text).toBe(200);
    const head = gitIn(box.repo, 'rev-parse', 'HEAD').trim();
    expect(res.body.outcome).toMatchObject({ conflicts: [], commit: head, removed: true });
    // The default message is the session's name; one commit on top of the old main.
    expect(gitIn(box.repo, 'log', '-1', '--format=%s%n%P').split('\n')[0]).toBe(record(id).title);
    expect(gitIn(box.repo, 'rev-list', '--count', 'HEAD').trim()).toBe('2');
    expect(readFileSync(path.join(box.repo, 'README.md'), 'utf8')).toContain(`## `);
    expect(gitIn(box.repo, 'branch', '--list', branch).trim()).toBe('');
    expect(record(id)).toMatchObject({ branch_state: 'merged', merged_commit: head, state: 'ended' });
    expect(h.store.events.get(ids.storefront)!.at(-1)).toMatchObject({ kind: 'session.merged', payload: { session_id: id, commit: head } });
    expect((await as(robin).post(`/sessions/${id}/merge`, { squash: true, remove: true })).body.error.message).toBe('Merged into main already.');
  });

  it('a merge commit without squashing keeps the branch at the merged commit', async () => {
    const id = await editedSession();
    const branch = record(id).branch as string;
    const res = await as(robin).post(`/sessions/${id}/merge`, { message: '  Faster checkout  ', squash: false, remove: false });
    const commit = res.body.outcome.commit as string;
    expect(res.body.outcome.removed).toBe(false);
    expect(gitIn(box.repo, 'log', '-1', '--format=%s|%P', commit).trim()).toMatch(/^Faster checkout\|\w+ \w+$/);
    expect(gitIn(box.repo, 'rev-parse', branch).trim()).toBe(commit);
  });

  it('a clashing merge reports the files and leaves the base and the branch as they were', async () => {
    const id = await editedSession();
    const branch = record(id).branch as string;
    appendFileSync(path.join(box.repo, 'README.md'), '\n## Someone else\n\nwrote here first.\n');
    gitIn(box.repo, 'commit', '-q', '-am', 'Meanwhile on main');
    const before = { head: gitIn(box.repo, 'rev-parse', 'HEAD'), tip: gitIn(box.repo, 'rev-parse', branch), text: readFileSync(path.join(box.repo, 'README.md'), 'utf8') };

    const res = await as(robin).post(`/sessions/${id}/merge`, { squash: true, remove: true });
    expect(res.body.outcome).toMatchObject({ conflicts: ['README.md'], removed: false });
    expect(res.body.outcome.commit).toBeUndefined();
    expect(gitIn(box.repo, 'rev-parse', 'HEAD')).toBe(before.head);
    expect(gitIn(box.repo, 'rev-parse', branch)).toBe(before.tip);
    expect(gitIn(box.repo, 'status', '--porcelain')).toBe('');
    expect(readFileSync(path.join(box.repo, 'README.md'), 'utf8')).toBe(before.text);
    expect(record(id).branch_state).toBe('open');
  });

  it('a base folder with uncommitted work is reported as blocked and left untouched', async () => {
    const id = await editedSession();
    writeFileSync(path.join(box.repo, 'src', 'cart.ts'), 'export const cart = [] as string[]; // half done\n');
    const res = await as(robin).post(`/sessions/${id}/merge`, { squash: true, remove: false });
    expect(res.body.outcome).toMatchObject({ conflicts: [], status: { blocked: true, base_uncommitted: ['src/cart.ts'] } });
    expect(res.body.outcome.commit).toBeUndefined();
    expect(readFileSync(path.join(box.repo, 'src', 'cart.ts'), 'utf8')).toContain('half done');
    expect((await as(robin).get(`/sessions/${id}/branch`)).body).toMatchObject({ blocked: true, base_uncommitted: ['src/cart.ts'] });
    expect(record(id).branch_state).toBe('open');
  });
});
