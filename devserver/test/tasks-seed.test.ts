import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';

// The demo's tasks: a board a new user believes in, in every state, with a bug report that plays.
describe('the demo tasks', () => {
  let h: Harness;
  let token: string;
  beforeAll(async () => {
    h = await startHarness({ seed: 'demo' });
    token = await h.signIn(DEMO_EMAIL);
  });
  afterAll(() => h.close());

  const tasksOf = async (projectId: string) => (await h.call('GET', `/v1/projects/${projectId}/tasks`, { token })).body.tasks as any[];

  it('has Storefront tasks in every state, with labels, due days, needs, comments and both kinds', async () => {
    const tasks = await tasksOf(h.ids().storefront);
    expect(new Set(tasks.map((t) => t.state))).toEqual(new Set(['waiting', 'ready', 'claimed', 'blocked', 'completed', 'failed', 'cancelled']));
    expect(tasks.map((t) => t.number)).toEqual(tasks.map((_, i) => i + 1));
    expect(tasks.some((t) => t.labels.length > 1)).toBe(true);
    expect(tasks.some((t) => t.labels.length && t.due_on)).toBe(true);
    expect(tasks.some((t) => t.needs.length && t.state === 'waiting')).toBe(true);
    expect(tasks.some((t) => t.comments > 1)).toBe(true);
    expect(tasks.filter((t) => t.kind === 'bug')).toHaveLength(2);
    // The demo account is asked something, and a claimed task still has its lease.
    expect(tasks.some((t) => t.state === 'blocked' && t.blocked_on?.display_name === 'Robin Hale')).toBe(true);
    for (const t of tasks.filter((t) => t.state === 'claimed')) expect(Date.parse(t.lease_expires_at)).toBeGreaterThan(h.clock.now);
    // Every event a task tells carries the record.
    const events = h.store.events.get(h.ids().storefront)!.filter((e) => e.kind.startsWith('task.'));
    expect(events.every((e) => typeof (e.payload.task as { number?: unknown })?.number === 'number')).toBe(true);
  });

  it('has a session running on a claimed task, which it keeps while it works', async () => {
    const { storefront } = h.ids();
    const sessions = (await h.call('GET', `/v1/projects/${storefront}/sessions`, { token })).body.sessions as any[];
    const running = sessions.map((i) => i.session).filter((s) => s && s.state === 'running' && s.task);
    expect(running.length).toBeGreaterThan(0);
    const task = (await tasksOf(storefront)).find((t) => t.number === running[0].task.number);
    expect(task).toMatchObject({ state: 'claimed', holder: { id: running[0].owner.id } });
    // Past the lease the session's owner still holds it: a working session renews it.
    h.clock.now += 2 * 60 * 60_000;
    const later = (await tasksOf(storefront)).find((t) => t.number === task.number);
    expect(later).toMatchObject({ state: 'claimed', holder: { id: running[0].owner.id } });
    expect(Date.parse(later.lease_expires_at)).toBeGreaterThan(h.clock.now);
  });

  it('has two bug reports, one with a short WebM recording that is served', async () => {
    const { storefront } = h.ids();
    const bugs = (await tasksOf(storefront)).filter((t) => t.kind === 'bug');
    const reports = await Promise.all(bugs.map(async (b) => (await h.call('GET', `/v1/projects/${storefront}/tasks/${b.number}/bug`, { token })).body));
    expect(reports.map((r) => r.has_recording).sort()).toEqual([false, true]);
    const withVideo = bugs[reports.findIndex((r) => r.has_recording)];
    const res = await fetch(`${h.base}/v1/projects/${storefront}/tasks/${withVideo.number}/bug/recording`, { headers: { Authorization: `Bearer ${token}` } });
    const bytes = Buffer.from(await res.arrayBuffer());
    expect(res.headers.get('content-type')).toBe('video/webm');
    expect([...bytes.subarray(0, 4)]).toEqual([0x1a, 0x45, 0xdf, 0xa3]);
    expect(bytes.length).toBeGreaterThan(5_000);
    expect(bytes.length).toBeLessThan(200_000);
  });
});
