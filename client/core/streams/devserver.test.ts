// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { createServer, type ListeningServer } from '../../../devserver/src/server';
import { DEMO_EMAIL, seedFor } from '../../../devserver/src/store/seed';
import { Store } from '../../../devserver/src/store/store';
import { api } from '../api/catalogue';
import type { EventEnvelope, Project } from '../api/types';
import { setServerAddress } from '../http/address';
import { eventFilters } from '../loaders/filters';
import { ProjectLoader } from '../loaders/project-loader';
import { prefs } from '../prefs/preferences';
import type { SocketConstructor, StreamStatus } from './connection';
import { setDefaultWebSocket } from './environment';
import { openProjectFeed, type FeedState } from './event-feed';
import { ProjectFollowRegistry, followProject } from './follow';
import { openProjectStream } from './stream-kinds';
import { MemoryStorage } from '../prefs/memory-storage';
import { until } from './test-stream-server';
import { watchWorkspace } from './workspace-watch';

// The core against the development server: real sign-in, real event log, real streams.
// The server reads files by path, so this runs in Node; a small in-memory storage stands in for the page's.
const PASSWORD = 'stream-test-password';
let server: ListeningServer;
let project: Project;
let workspaceId: string;

async function scriptEvent(kind: string): Promise<EventEnvelope> {
  const res = await fetch(`${server.url}/dev/events`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ project_id: project.id, kind, payload: {}, actor_id: null }),
  });
  expect(res.status).toBe(201);
  return (await res.json()) as EventEnvelope;
}

beforeAll(async () => {
  Object.defineProperty(globalThis, 'localStorage', { value: new MemoryStorage(), configurable: true });
  setDefaultWebSocket(NodeWebSocket as unknown as SocketConstructor);
  const store = new Store({ seed: seedFor('demo', PASSWORD) });
  server = await createServer(store, { log: () => {} }).listen(0);
  setServerAddress(server.url);
  const { token } = await api.signIn(DEMO_EMAIL, PASSWORD);
  prefs.setToken(token);
  const me = await api.me();
  workspaceId = me.workspaces[0].id;
  const projects = await api.projects(workspaceId);
  project = projects.find((p) => p.key === 'STO') ?? projects[0];
});

afterAll(async () => {
  setDefaultWebSocket(undefined);
  setServerAddress('');
  await server.close();
});

describe('streams against the development server', () => {
  it('feeds the newest events and then live ones', async () => {
    const states: FeedState[] = [];
    const feed = openProjectFeed(project.id, (s) => states.push(s));
    await until(() => feed.state().status === 'live', 'live feed');
    const before = feed.state().events.length;
    const made = await scriptEvent('task.created');
    await until(() => feed.state().events.length === before + 1, 'the new event');
    expect(feed.state().events.at(-1)).toMatchObject({ seq: made.seq, kind: 'task.created', project_id: project.id });
    feed.stop();
  });

  it('catches a late follower up with eventsAfter', async () => {
    await scriptEvent('thread.started');
    const registry = new ProjectFollowRegistry();
    const { last_seq } = await api.eventsAfter(project.id, 0);
    const seen: number[] = [];
    const late: number[] = [];
    const a = registry.follow(project.id, last_seq, { onEvent: (e) => seen.push(e.seq) });
    const b = registry.follow(project.id, 0, { onEvent: (e) => late.push(e.seq) });
    await until(() => late.length === last_seq, 'catch-up');
    expect(late).toEqual(Array.from({ length: last_seq }, (_, i) => i + 1));
    const next = await scriptEvent('task.claimed');
    await until(() => late.at(-1) === next.seq && seen.at(-1) === next.seq);
    a();
    b();
  });

  it('reloads a loader 40 ms after a burst, once', async () => {
    let loads = 0;
    let delivered = 0;
    const loader = new ProjectLoader(
      () => {
        loads += 1;
        return api.eventsBefore(project.id, undefined, 1);
      },
      eventFilters.tasks,
      () => {},
      {
        follow: (id, cursor, handlers) =>
          followProject(id, cursor, {
            ...handlers,
            onEvent: (event) => {
              delivered += 1;
              handlers.onEvent(event);
            },
          }),
      },
    );
    loader.start(project.id);
    await until(() => loader.current().status === 'live');
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      for (const kind of ['task.claimed', 'task.released', 'task.claimed']) await scriptEvent(kind);
      await until(() => delivered === 3, 'the burst');
      vi.advanceTimersByTime(39);
      expect(loads).toBe(1);
      vi.advanceTimersByTime(1);
      expect(loads).toBe(2);
      await until(() => loader.current().data?.events[0].kind === 'task.claimed', 'the reloaded page');
      vi.advanceTimersByTime(1_000);
      expect(loads).toBe(2);
    } finally {
      vi.useRealTimers();
      loader.dispose();
    }
  });

  it('reloads the project list when a project changes status', async () => {
    let projectsReloads = 0;
    let inboxReloads = 0;
    const stop = watchWorkspace(workspaceId, { reloadProjects: () => projectsReloads++, reloadInbox: () => inboxReloads++ });
    await until(() => inboxReloads === 1, 'caught_up reloads the inbox');
    await api.setProjectStatus(project.id, 'paused');
    await until(() => projectsReloads === 1, 'projects reload');
    await api.setProjectStatus(project.id, 'in_progress');
    stop();
  });

  it('is refused with a token the server does not know, and stays refused', async () => {
    const statuses: StreamStatus[] = [];
    openProjectStream(project.id, 0, { onEvent: () => {}, onStatus: (s) => statuses.push(s) }, { token: () => 'not-a-token' });
    await until(() => statuses.includes('refused'), 'refused');
    await new Promise((r) => setTimeout(r, 700));
    expect(statuses).toEqual(['connecting', 'refused']);
  });
});
