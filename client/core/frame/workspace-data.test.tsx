import { cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

const projectsOf: Record<string, unknown[]> = { w1: [{ id: 'p1', key: 'ALD' }], w2: [{ id: 'p2', key: 'BIR' }] };
vi.mock('../api/catalogue.ts', () => ({
  api: {
    projects: (id: string) => Promise.resolve(projectsOf[id]),
    members: () => Promise.resolve([]),
    inbox: (id: string) => Promise.resolve({ items: [], for: id }),
  },
}));
vi.mock('../streams/workspace-watch.ts', () => ({ watchWorkspace: () => () => {} }));

const { useWorkspaceData } = await import('./workspace-data.ts');

afterEach(cleanup);

it('never hands one workspace’s projects or inbox to another, not even for the first render after a switch', async () => {
  const seen: { id: string; state: string; keys: string[]; inboxFor: unknown }[] = [];
  const { rerender } = renderHook(({ id }) => {
    const { load, inbox } = useWorkspaceData(id);
    seen.push({ id, state: load.state, keys: load.state === 'ready' ? load.projects.map((p) => p.key) : [], inboxFor: (inbox as { for?: string } | null)?.for ?? null });
  }, { initialProps: { id: 'w1' } });
  await waitFor(() => expect(seen.at(-1)).toMatchObject({ state: 'ready', keys: ['ALD'], inboxFor: 'w1' }));

  rerender({ id: 'w2' });
  await waitFor(() => expect(seen.at(-1)).toMatchObject({ state: 'ready', keys: ['BIR'], inboxFor: 'w2' }));
  for (const render of seen.filter((s) => s.id === 'w2')) {
    expect(render.keys).not.toContain('ALD');
    expect(render.inboxFor).not.toBe('w1');
  }
});
