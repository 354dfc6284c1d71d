import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import { api } from '../api/catalogue';
import type { TaskList } from '../api/types';
import { setServerAddress } from '../http/address';
import type { SocketConstructor } from '../streams/connection';
import { ProjectFollowRegistry } from '../streams/follow';
import { StreamTestServer, envelope, json, settle, until } from '../streams/test-stream-server';
import { eventFilters, type EventFilter } from './filters';
import { ProjectLoader, type LoaderState } from './project-loader';

let server: StreamTestServer;
let registry: ProjectFollowRegistry;
const WebSocket = NodeWebSocket as unknown as SocketConstructor;
/** How many times each project's tasks were asked for, and what the next answer holds. */
let taskAnswers: Map<string, number>;
let failTasks: boolean;
let holdTasks: Map<string, Promise<void>>;

beforeEach(async () => {
  server = await StreamTestServer.start();
  server.serveLog();
  setServerAddress(server.origin);
  registry = new ProjectFollowRegistry({ WebSocket, address: server.address });
  taskAnswers = new Map();
  failTasks = false;
  holdTasks = new Map();
  server.onRequest = async (url, _req, res) => {
    const m = url.pathname.match(/^\/v1\/projects\/([^/]+)\/tasks$/);
    if (!m) return false;
    const projectId = m[1];
    await holdTasks.get(projectId);
    if (failTasks) {
      json(res, 503, { error: { code: 'busy', message: 'The server is busy.' } });
      return true;
    }
    const n = (taskAnswers.get(projectId) ?? 0) + 1;
    taskAnswers.set(projectId, n);
    const log = server.log.get(projectId) ?? [];
    json(res, 200, { tasks: [{ project: projectId, answer: n }], last_seq: log.length ? log[log.length - 1].seq : 0 });
    return true;
  };
});

afterEach(async () => {
  vi.useRealTimers();
  setServerAddress('');
  await server.stop();
});

const taskRequests = (projectId: string) => server.requests.filter((r) => r === `/v1/projects/${projectId}/tasks`);

function tasksLoader(projectId: () => string, filter: EventFilter = eventFilters.tasks) {
  const states: LoaderState<TaskList>[] = [];
  const loader = new ProjectLoader<TaskList>(() => api.tasks(projectId()), filter, (s) => states.push(s), {
    follow: (id, cursor, handlers) => registry.follow(id, cursor, handlers),
  });
  return { loader, states };
}

const answerOf = (state: LoaderState<TaskList>) => (state.data?.tasks[0] as { project: string; answer: number } | undefined);

describe('project loader', () => {
  it('reloads once, 40 ms after the last of ten accepted events within 30 ms; unaccepted events cause nothing', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
    server.append('p1', envelope('p1', 1));
    let delivered = 0;
    const loader = new ProjectLoader<TaskList>(() => api.tasks('p1'), eventFilters.tasks, () => {}, {
      follow: (id, cursor, handlers) =>
        registry.follow(id, cursor, {
          ...handlers,
          onEvent: (event) => {
            delivered += 1;
            handlers.onEvent(event);
          },
        }),
    });
    loader.start('p1');
    expect(loader.current().status).toBe('loading');
    await until(() => loader.current().status === 'live');
    expect((await server.connections[0].hello).after).toBe(1);
    expect(answerOf(loader.current())).toEqual({ project: 'p1', answer: 1 });

    server.publish('p1', envelope('p1', 2, 'thread.started'));
    await until(() => delivered === 1);
    vi.advanceTimersByTime(1_000);
    await settle(30);
    expect(taskRequests('p1')).toHaveLength(1);

    // Ten events, 3 ms apart: each one restarts the pause.
    for (let seq = 3; seq <= 12; seq++) {
      server.publish('p1', envelope('p1', seq, 'task.claimed'));
      await until(() => delivered === seq - 1, `event ${seq}`);
      if (seq < 12) vi.advanceTimersByTime(3);
    }
    vi.advanceTimersByTime(39);
    await settle(30);
    expect(taskRequests('p1')).toHaveLength(1);
    vi.advanceTimersByTime(1);
    await until(() => taskRequests('p1').length === 2, 'the reload');
    await until(() => answerOf(loader.current())?.answer === 2, 'the new answer');
    vi.advanceTimersByTime(1_000);
    await settle(30);
    expect(taskRequests('p1')).toHaveLength(2);
    loader.dispose();
  });

  // Every row of the filters in use: kinds each accepts, and near misses it must not.
  it.each([
    ['tasks', ['task.claimed', 'task.lease_expired'], ['thread.started', 'tasks.x', 'label.created']],
    ['threads', ['task.created', 'thread.started', 'thread.replied'], ['message.sent', 'session.started']],
    ['sessions', ['session.started', 'session.state_changed'], ['secret.asked', 'task.created']],
    ['secrets', ['secret.asked', 'session.started'], ['task.created', 'memory.written']],
    [
      'record',
      ['report.posted', 'decision.recorded', 'memory.written', 'instructions.changed', 'changelog.published', 'github.pull_changed'],
      ['github.hook', 'github_hook.changed', 'pull.watch', 'task.created'],
    ],
    ['bots', ['bot.ran', 'bot.saved', 'session.ended'], ['task.created', 'bots.x']],
    ['people', ['project.person_added', 'project.person_removed'], ['project.changed', 'project.created']],
    ['taskConversation', ['thread.replied', 'message.sent'], ['thread.started', 'task.created']],
    ['taskPage', ['task.edited', 'thread.replied', 'message.sent'], ['thread.started', 'thread.resolved']],
    ['references', ['reference.filed', 'reference.commented'], ['task.created', 'references.x']],
    ['labels', ['label.created'], ['label.deleted', 'task.labels_set']],
    ['taskViews', ['task_view.changed'], ['task.created', 'task_view.deleted']],
    ['serviceHooks', ['service_hook.changed'], ['github_hook.changed']],
    ['githubHookDetails', ['github_hook.changed'], ['service_hook.changed', 'github.pull_changed']],
    ['environment', ['project.environment_changed'], ['project.changed', 'secret.added']],
  ] as const)('the %s filter accepts %j and nothing like %j', (name, accepts, refuses) => {
    for (const kind of accepts) expect(eventFilters[name]({ kind }), kind).toBe(true);
    for (const kind of refuses) expect(eventFilters[name]({ kind }), kind).toBe(false);
  });

  it("never shows A's answer under B when the project changes while A is loading", async () => {
    let releaseA: () => void = () => {};
    holdTasks.set('pa', new Promise((r) => (releaseA = r)));
    let current = 'pa';
    const { loader, states } = tasksLoader(() => current);
    loader.start('pa');
    await until(() => taskRequests('pa').length === 1);
    current = 'pb';
    loader.start('pb');
    const fromSwitch = states.length;
    await until(() => loader.current().status === 'live');
    releaseA();
    await until(() => taskAnswers.get('pa') === 1, "A's answer sent");
    await settle(50);
    const shown = states.slice(fromSwitch).map((s) => answerOf(s)?.project).filter(Boolean);
    expect(new Set(shown)).toEqual(new Set(['pb']));
    expect(server.connections.map((c) => c.path)).toEqual(['/projects/pb/stream']);
    loader.dispose();
  });

  it('keeps the data through a failed reload and sets the error; the next good reload clears it', async () => {
    const { loader } = tasksLoader(() => 'p1');
    loader.start('p1');
    await until(() => loader.current().status === 'live');
    failTasks = true;
    await loader.reload();
    expect(loader.current()).toMatchObject({ error: 'The server is busy.', status: 'live' });
    expect(answerOf(loader.current())).toEqual({ project: 'p1', answer: 1 });
    failTasks = false;
    await loader.reload();
    expect(loader.current().error).toBeNull();
    expect(answerOf(loader.current())).toEqual({ project: 'p1', answer: 2 });
    loader.dispose();
  });

  it('fails the first load with the error message and follows nothing; a good reload then follows', async () => {
    failTasks = true;
    const { loader } = tasksLoader(() => 'p1');
    loader.start('p1');
    await until(() => loader.current().status === 'failed');
    expect(loader.current()).toEqual({ data: undefined, error: 'The server is busy.', status: 'failed' });
    await settle(50);
    expect(server.connections).toHaveLength(0);
    failTasks = false;
    await loader.reload();
    await until(() => loader.current().status === 'live');
    expect(loader.current().error).toBeNull();
    expect(server.connections).toHaveLength(1);
    loader.dispose();
  });

  it('says "Could not load this." when the failure is not an error object, and loads nothing without a project', async () => {
    const states: LoaderState<unknown>[] = [];
    const loader = new ProjectLoader<unknown>(() => Promise.reject('nope'), eventFilters.tasks, (s) => states.push(s), {
      follow: () => () => {},
    });
    loader.start(null);
    expect(loader.current().status).toBe('loading');
    loader.start('p1');
    await until(() => loader.current().status === 'failed');
    expect(loader.current().error).toBe('Could not load this.');
  });

  it('uses the newest filter without starting over, and drops answers after it closed', async () => {
    const { loader } = tasksLoader(() => 'p1', eventFilters.sessions);
    loader.start('p1');
    await until(() => loader.current().status === 'live');
    loader.filter = eventFilters.tasks;
    loader.start('p1'); // same project and key: nothing restarts
    server.publish('p1', envelope('p1', 1, 'task.created'));
    await until(() => taskRequests('p1').length === 2);
    expect(server.connections).toHaveLength(1);

    let release: () => void = () => {};
    holdTasks.set('p1', new Promise((r) => (release = r)));
    const reloading = loader.reload();
    loader.dispose();
    const before = loader.current();
    release();
    await reloading;
    expect(loader.current()).toBe(before);
    expect(registry.followedProjects).toEqual(['p1']); // lingering, with nobody following
  });

  it.each([
    ['the first answer comes first', [0, 1]],
    ['a reload answers before the first load', [1, 0]],
  ])('follows the project once however the answers cross: %s', async (_name, order) => {
    const answers: ((value: { last_seq: number }) => void)[] = [];
    let following = 0;
    const loader = new ProjectLoader<{ last_seq: number }>(
      () => new Promise((resolve) => answers.push(resolve)),
      eventFilters.tasks,
      () => {},
      {
        follow: () => {
          following += 1;
          let left = false;
          return () => {
            if (!left) following -= 1;
            left = true;
          };
        },
      },
    );
    loader.start('p1');
    const reloaded = loader.reload();
    for (const i of order) {
      answers[i]({ last_seq: 3 });
      await settle(0);
    }
    await reloaded;
    expect(following).toBe(1);
    loader.dispose();
    expect(following).toBe(0);
  });

  it('keeps what an early reload brought when the first load then fails', async () => {
    const answers: { resolve: (v: { last_seq: number }) => void; reject: (e: unknown) => void }[] = [];
    const loader = new ProjectLoader<{ last_seq: number }>(
      () => new Promise((resolve, reject) => answers.push({ resolve, reject })),
      eventFilters.tasks,
      () => {},
      { follow: (_id, _cursor, handlers) => (handlers.onStatus?.('live'), () => {}) },
    );
    loader.start('p1');
    const reloaded = loader.reload();
    answers[1].resolve({ last_seq: 4 });
    await reloaded;
    answers[0].reject(new Error('Too slow.'));
    await settle(0);
    expect(loader.current()).toEqual({ data: { last_seq: 4 }, error: 'Too slow.', status: 'live' });
    loader.dispose();
  });

  it('starts over when the extra key changes', async () => {
    const { loader } = tasksLoader(() => 'p1');
    loader.start('p1', '7');
    await until(() => loader.current().status === 'live');
    loader.start('p1', '8');
    expect(loader.current()).toEqual({ data: undefined, error: null, status: 'loading' });
    await until(() => loader.current().status === 'live');
    expect(taskRequests('p1')).toHaveLength(2);
    loader.dispose();
  });
});
