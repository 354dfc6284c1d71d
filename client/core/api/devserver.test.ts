// @vitest-environment node
// The catalogue against the real development server: the client's requests and the server's
// answers agree on paths, bodies, answers and refusals.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createServer, type ListeningServer } from '../../../devserver/src/server.ts';
import { DEMO_EMAIL, seedFor } from '../../../devserver/src/store/seed.ts';
import { Store } from '../../../devserver/src/store/store.ts';
import { ServerError } from '../http/server-error.ts';
import { setServerAddress, setSignOutHook } from '../http/request.ts';
import { MemoryStorage } from '../prefs/memory-storage.ts';
import { prefs } from '../prefs/preferences.ts';
import { api } from './catalogue.ts';

// A password made for this run only, never a built-in one.
const PASSWORD = `pw-${Math.random().toString(36).slice(2)}-x`;

let server: ListeningServer;
const hook = vi.fn();

beforeAll(async () => {
  // The server runs in this process, so the test runs without a document.
  vi.stubGlobal('localStorage', new MemoryStorage());
  const store = new Store({ seed: seedFor('demo', PASSWORD), now: () => Date.now() });
  server = await createServer(store, { log: () => {} }).listen(0);
});

afterAll(async () => {
  vi.unstubAllGlobals();
  await server.close();
});

beforeEach(() => {
  localStorage.clear();
  hook.mockReset();
  setSignOutHook(hook);
  setServerAddress(server.url);
});

async function signIn(): Promise<void> {
  const answer = await api.signIn(DEMO_EMAIL, PASSWORD);
  prefs.setToken(answer.token);
}

async function firstProject(): Promise<{ workspaceId: string; projectId: string; lastSeq: number }> {
  const me = await api.me();
  const workspaceId = me.workspaces[0].id;
  const projects = await api.projects(workspaceId);
  const project = projects.find((p) => p.last_seq > 2) ?? projects[0];
  return { workspaceId, projectId: project.id, lastSeq: project.last_seq };
}

describe('the catalogue against the development server', () => {
  it('reads server information without a token, from an address given only to that call', async () => {
    setServerAddress('http://127.0.0.1:1');
    const info = await api.info(server.url);
    expect(typeof info.sign_up_open).toBe('boolean');
    expect(typeof info.sends_email).toBe('boolean');
    expect(Array.isArray(info.sign_in_with)).toBe(true);
  });

  it('signs in and reads the account with the stored token', async () => {
    await signIn();
    const me = await api.me();
    expect(me.user.email).toBe(DEMO_EMAIL);
    expect(me.workspaces.length).toBeGreaterThan(0);
    expect(me.workspaces[0]).toEqual(expect.objectContaining({ id: expect.any(String), slug: expect.any(String) }));
  });

  it('pages through a project event log both ways', async () => {
    await signIn();
    const { projectId, lastSeq } = await firstProject();
    const newest = await api.eventsBefore(projectId);
    expect(newest.last_seq).toBe(lastSeq);
    const seqs = newest.events.map((e) => e.seq);
    expect(seqs).toEqual([...seqs].sort((a, b) => b - a));
    expect(seqs[0]).toBe(lastSeq);

    const older = await api.eventsBefore(projectId, lastSeq, 1);
    expect(older.events.map((e) => e.seq)).toEqual([lastSeq - 1]);

    const forward = await api.eventsAfter(projectId, lastSeq - 2);
    expect(forward.events.map((e) => e.seq)).toEqual([lastSeq - 1, lastSeq]);
    expect(forward.events[0]).toEqual(
      expect.objectContaining({ project_id: projectId, kind: expect.any(String), created_at: expect.any(String) }),
    );
  });

  it('makes a project and sees it in the list with its own event log', async () => {
    await signIn();
    const { workspaceId } = await firstProject();
    const made = await api.createProject(workspaceId, { name: 'Catalogue check', color: '#3e63dd', open_to_workspace: true });
    const listed = (await api.projects(workspaceId)).find((p) => p.id === made.id);
    expect(listed).toEqual(expect.objectContaining({ name: 'Catalogue check', last_seq: expect.any(Number) }));
    const changed = await api.updateProject(made.id, { goal: 'Check the client against the server.' });
    expect(changed.goal).toBe('Check the client against the server.');
  });

  it('turns a refusal into the server error with the server code and message', async () => {
    await signIn();
    const { workspaceId } = await firstProject();
    const error = await api.createProject(workspaceId, { name: '', color: '#3e63dd', open_to_workspace: true }).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ServerError);
    expect((error as ServerError).status).toBe(400);
    expect((error as ServerError).message).not.toBe('');
    expect(hook).not.toHaveBeenCalled();
  });

  it('signs out through the hook when the server refuses the stored token', async () => {
    prefs.setToken('not-a-token');
    const error = await api.me().catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ServerError);
    expect((error as ServerError).status).toBe(401);
    expect(hook).toHaveBeenCalledTimes(1);
  });

  it('signs out on the server, after which the token is refused', async () => {
    await signIn();
    await api.signOut();
    await expect(api.me()).rejects.toMatchObject({ status: 401 });
  });
});
