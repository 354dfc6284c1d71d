import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WebSocket as NodeWebSocket } from 'ws';
import type { SocketConstructor } from './connection';
import { StreamTestServer, envelope, settle, until } from './test-stream-server';
import { reloadsInbox, reloadsProjects, watchWorkspace } from './workspace-watch';

let server: StreamTestServer;
const WebSocket = NodeWebSocket as unknown as SocketConstructor;

beforeEach(async () => {
  server = await StreamTestServer.start();
});

afterEach(async () => {
  vi.useRealTimers();
  await server.stop();
});

describe('workspace stream triggers', () => {
  it.each([
    ['task.claimed', true, false],
    ['memory.suggested', true, false],
    ['session.state_changed', true, false],
    ['secret.asked', true, false],
    ['pull.watch', true, false],
    ['project.status_changed', false, true],
    ['project.composed', false, true],
    ['project.changed', false, true],
    ['project.person_added', false, false],
    ['thread.replied', false, false],
  ])('%s: inbox %s, projects %s', (kind, inbox, projects) => {
    expect(reloadsInbox({ kind })).toBe(inbox);
    expect(reloadsProjects({ kind })).toBe(projects);
  });

  it.each([
    ['thread.replied', [{ id: 'u2', display_name: 'Ann' }], true],
    ['thread.started', [{ id: 'u2', display_name: 'Ann' }], true],
    ['message.edited', [{ id: 'u2', display_name: 'Ann' }], true],
    ['thread.replied', [], false],
    ['thread.reacted', undefined, false],
  ])('%s with mentions %j: inbox %s', (kind, mentions, inbox) => {
    expect(reloadsInbox({ kind, payload: { message: { id: 'm1', mentions } } })).toBe(inbox);
  });

  it('reloads 120 ms after the last trigger of a burst', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
    let inbox = 0;
    let projects = 0;
    server.onConnection = (c) => {
      void c.hello.then(() => {
        for (let seq = 1; seq <= 5; seq++) c.send({ type: 'event', event: envelope('a', seq, 'task.claimed') });
        c.send({ type: 'event', event: envelope('a', 6, 'thread.started') });
        c.send({ type: 'event', event: envelope('a', 7, 'project.changed') });
      });
    };
    const stop = watchWorkspace('w1', { reloadInbox: () => inbox++, reloadProjects: () => projects++ }, {
      WebSocket,
      address: server.address,
    });
    await until(() => vi.getTimerCount() >= 3, 'both reloads pending'); // ping, inbox, projects
    await settle();
    vi.advanceTimersByTime(119);
    expect([inbox, projects]).toEqual([0, 0]);
    vi.advanceTimersByTime(1);
    expect([inbox, projects]).toEqual([1, 1]);
    server.connections[0].send({ type: 'projects', projects: [{ project_id: 'a', last_seq: 7 }] });
    await until(() => vi.getTimerCount() >= 3, 'reloads pending again');
    vi.advanceTimersByTime(120);
    expect([inbox, projects]).toEqual([2, 2]);
    stop();
  });
});
