import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';

// What a new user meets on the first start: a workspace at work, not an empty one.
describe('the demo workspace', () => {
  let h: Harness;
  let token: string;
  beforeAll(async () => {
    h = await startHarness({ seed: 'demo' });
    token = await h.signIn(DEMO_EMAIL);
  });
  afterAll(() => h.close());

  const sessionsOf = async (projectId: string) => (await h.call('GET', `/v1/projects/${projectId}/sessions`, { token })).body.sessions as any[];

  it('has sessions in every state a day brings, and a private one shown as a placeholder', async () => {
    const ids = h.ids();
    const items = [...(await sessionsOf(ids.storefront)), ...(await sessionsOf(ids.billing))];
    const open = items.filter((i) => i.visibility === 'open').map((i) => i.session);
    expect(new Set(open.map((s) => s.state))).toEqual(new Set(['running', 'waiting_on_you', 'idle', 'machine_offline', 'ended', 'failed']));
    expect(items.filter((i) => i.visibility === 'private')).toHaveLength(1);
    expect(open.some((s) => s.state === 'ended' && s.reported)).toBe(true);
    for (const s of open) {
      expect(Date.parse(s.created_at)).toBeLessThanOrEqual(Date.parse(s.updated_at));
      expect(s.title).not.toMatch(/\b(the|a|to|so|that|and)$/i);
    }
  });

  it('has a finished session of the demo account whose changes and steps open', async () => {
    const finished = (await sessionsOf(h.ids().storefront))
      .map((i) => i.session)
      .find((s) => s?.state === 'ended' && s.owner.id === h.ids().people.demo && s.added > 0);
    expect(finished).toBeDefined();
    const page = await h.call('GET', `/v1/sessions/${finished.id}`, { token });
    expect(page.status).toBe(200);
    const updates = (page.body.events as any[]).map((e) => e.update);
    const changes = updates.findLast((u) => u.type === 'changes');
    expect(changes.files.length).toBeGreaterThan(1);
    expect(changes.patch).toMatch(/^diff --git a\/\S+ b\/\S+$/m);
    expect(changes.files.reduce((n: number, f: any) => n + f.added, 0)).toBe(finished.added);
    // Every step that started was finished, and the log closes with the end.
    const started = new Set(updates.filter((u) => u.type === 'tool_call').map((u) => u.id));
    const closed = new Set(updates.filter((u) => u.type === 'tool_update').map((u) => u.id));
    expect(closed).toEqual(started);
    // The log closes with the end; only the review's marks come after it.
    const end = updates.findLastIndex((u) => u.type === 'state');
    expect(updates[end]).toEqual({ type: 'state', state: 'ended' });
    expect(updates.slice(end + 1).every((u) => u.type === 'review_changed')).toBe(true);

    // Its review is under way: a file looked at, a settled thread, one the agent answered, one open.
    const review = (await h.call('GET', `/v1/sessions/${finished.id}/review`, { token })).body;
    expect(review.viewed).toEqual(['src/catalog.ts']);
    const roots = (review.comments as any[]).filter((c) => c.parent_id === null);
    const replies = (root: any) => (review.comments as any[]).filter((c) => c.parent_id === root.id);
    expect(roots.map((r) => [r.path, r.resolved_at !== null, replies(r).map((c) => (c.agent ? 'agent' : c.author.display_name))])).toEqual([
      ['src/catalog.ts', true, ['Robin Hale']],
      ['src/search/rank.ts', false, ['agent']],
      ['src/search/rank.test.ts', false, []],
    ]);
    const changed = new Map(changes.files.map((f: any) => [f.path, f]));
    for (const r of roots) expect(changed.has(r.path)).toBe(true);
  });

  it('keeps the project’s activity in time order', () => {
    for (const log of h.store.events.values()) {
      const times = log.map((e) => Date.parse(e.created_at));
      expect(times).toEqual([...times].sort((a, b) => a - b));
    }
  });

  it('has a second workspace, and projects in every status with their folders and summaries', async () => {
    const me = (await h.call('GET', '/v1/me', { token })).body;
    expect(me.workspaces.map((w: any) => [w.name, w.role])).toEqual([
      ['Northwind Labs', 'admin'],
      ['Harbor Coffee Co-op', 'member'],
    ]);
    const [northwind, harbor] = me.workspaces;
    const projects = (await h.call('GET', `/v1/workspaces/${northwind.id}/projects`, { token })).body as any[];
    const byKey = Object.fromEntries(projects.map((p) => [p.key, p]));
    expect(new Set(projects.map((p) => p.status))).toEqual(new Set(['draft', 'in_progress', 'paused', 'completed', 'archived']));
    expect(projects.filter((p) => p.personal).map((p) => p.key)).toEqual(['RH']);
    expect(byKey.WHL.old_keys).toEqual(['WP']);
    for (const p of projects.filter((p) => p.status !== 'draft')) {
      expect(p.goal.length).toBeGreaterThan(0);
      if (p.status !== 'in_progress') expect(Date.parse(p.status_changed_at)).toBeLessThan(Date.now());
    }
    // Folders are ones their machines really share.
    const machines = (await h.call('GET', '/v1/machines', { token })).body as any[];
    const desk = machines.find((m) => m.id === byKey.STO.repository.machine_id);
    expect(desk.shares).toContain(byKey.STO.repository.folder);
    expect(byKey.STO.repository).toMatchObject({ folder: '/home/robin/code/storefront', machine_name: desk.name });

    const summaries = (await h.call('GET', `/v1/workspaces/${northwind.id}/project-summaries`, { token })).body as any[];
    const of = (key: string) => summaries.find((s) => s.project_id === byKey[key].id);
    expect(of('BIL')).toMatchObject({ waiting_on_you: 1 });
    expect(of('STO')).toMatchObject({ review: 1 });
    expect(of('STO').sessions_running).toBeGreaterThan(0);
    expect(of('WHL')).toMatchObject({ tasks: 3, done: 3, decisions: 2, references: 1 });
    expect(of('WHL').last).toMatchObject({ kind: 'project.status_changed', payload: { status: 'completed' } });

    // In the second workspace Robin was added to a closed project two days ago, by someone else.
    const theirs = (await h.call('GET', `/v1/workspaces/${harbor.id}/projects`, { token })).body as any[];
    expect(theirs.map((p) => [p.key, p.status])).toEqual([
      ['COOP', 'in_progress'],
      ['NEWS', 'paused'],
    ]);
    const log = (await h.call('GET', `/v1/projects/${theirs[0].id}/events`, { token })).body.events as any[];
    const addedRobin = log.find((e) => e.kind === 'project.person_added' && e.payload.person.id === me.user.id);
    expect(addedRobin.actor.display_name).toBe('Lena Okafor');
    expect(Date.now() - Date.parse(addedRobin.created_at)).toBeLessThan(14 * 86400_000);
  });

  it('has reports on several days of the last week, in a log numbered without gaps', async () => {
    const page = (await h.call('GET', `/v1/projects/${h.ids().storefront}/events?limit=500`, { token })).body;
    const seqs = (page.events as any[]).map((e) => e.seq).reverse();
    expect(seqs).toEqual(seqs.map((_, i) => i + 1));
    const week = Date.now() - 7 * 86400_000;
    const days = new Set(
      (page.events as any[]).filter((e) => e.kind === 'report.posted' && Date.parse(e.created_at) > week).map((e) => e.created_at.slice(0, 10)),
    );
    expect(days.size).toBeGreaterThanOrEqual(4);
  });

  it('has open invites waiting', async () => {
    const invites = (await h.call('GET', `/v1/workspaces/${h.ids().workspace}/invites`, { token })).body;
    const list = (Array.isArray(invites) ? invites : invites.invites) as any[];
    expect(list.map((i) => i.email).sort()).toEqual(['kenji@dovrel.test', 'lucia@dovrel.test']);
  });
});
