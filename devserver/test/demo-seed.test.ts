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
    expect(updates.at(-1)).toEqual({ type: 'state', state: 'ended' });
  });

  it('keeps the project’s activity in time order', () => {
    for (const log of h.store.events.values()) {
      const times = log.map((e) => Date.parse(e.created_at));
      expect(times).toEqual([...times].sort((a, b) => a - b));
    }
  });
});
