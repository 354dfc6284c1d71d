// The open workspace's projects, members and inbox, kept current by the workspace stream.
import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../api/catalogue.ts';
import type { InboxAnswer, Project } from '../api/types.ts';
import { ServerError } from '../http/request.ts';
import { onSignal } from '../prefs/signals.ts';
import { watchWorkspace } from '../streams/workspace-watch.ts';
import type { Member } from './palette-items.ts';

export type WorkspaceLoad =
  | { state: 'loading' }
  | { state: 'failed'; message: string }
  | { state: 'ready'; projects: Project[]; members: Member[] };

function messageOf(error: unknown): string {
  return error instanceof ServerError ? error.message : 'Something went wrong.';
}

/** What was loaded, and for which workspace. */
interface Held<T> {
  id: string | null;
  value: T;
}

export function useWorkspaceData(workspaceId: string | null): { load: WorkspaceLoad; inbox: InboxAnswer | null; reloadProjects: () => Promise<void> } {
  const [held, setHeld] = useState<Held<WorkspaceLoad>>({ id: null, value: { state: 'loading' } });
  const [heldInbox, setHeldInbox] = useState<Held<InboxAnswer | null>>({ id: null, value: null });
  // Another workspace's data is never shown for this one, not even for the render before the
  // load for the new one starts: a switch would open the old workspace's projects.
  const load: WorkspaceLoad = held.id === workspaceId ? held.value : { state: 'loading' };
  const inbox = heldInbox.id === workspaceId ? heldInbox.value : null;
  const setLoad = useCallback((id: string, next: (old: WorkspaceLoad) => WorkspaceLoad) => {
    setHeld((old) => ({ id, value: next(old.id === id ? old.value : { state: 'loading' }) }));
  }, []);
  const current = useRef(workspaceId);
  current.current = workspaceId;

  // The stream's project changes reload the projects and members together.
  const readProjects = useCallback((id: string): Promise<void> => {
    return Promise.all([api.projects(id), api.members(id)]).then(
      ([projects, members]) => {
        if (current.current === id) setLoad(id, (old) => (old.state === 'ready' ? { state: 'ready', projects, members: members as Member[] } : old));
      },
      () => {},
    );
  }, [setLoad]);

  const readInbox = useCallback((id: string) => {
    api.inbox(id).then(
      (answer) => {
        if (current.current === id) setHeldInbox({ id, value: answer });
      },
      () => {},
    );
  }, []);

  useEffect(() => {
    if (!workspaceId) return;
    setLoad(workspaceId, () => ({ state: 'loading' }));
    setHeldInbox({ id: workspaceId, value: null });
    Promise.all([api.projects(workspaceId), api.members(workspaceId)]).then(
      ([projects, members]) => {
        if (current.current === workspaceId) setLoad(workspaceId, () => ({ state: 'ready', projects, members: members as Member[] }));
      },
      (error: unknown) => {
        if (current.current === workspaceId) setLoad(workspaceId, () => ({ state: 'failed', message: messageOf(error) }));
      },
    );
    readInbox(workspaceId);
    return watchWorkspace(workspaceId, { reloadInbox: () => readInbox(workspaceId), reloadProjects: () => void readProjects(workspaceId) });
  }, [workspaceId, readInbox, readProjects, setLoad]);

  /** Settles once the projects are read again (or could not be). */
  const reloadProjects = useCallback((): Promise<void> => {
    return current.current ? readProjects(current.current) : Promise.resolve();
  }, [readProjects]);
  // A view that changed projects asks for them again without waiting for the stream.
  useEffect(() => onSignal('projects-changed', reloadProjects), [reloadProjects]);
  // A change the stream does not tell of (a mention marked read or done) asks for the inbox again.
  useEffect(() => onSignal('inbox-changed', () => current.current && readInbox(current.current)), [readInbox]);

  return { load, inbox, reloadProjects };
}
