// The open workspace's projects, members and inbox, kept current by the workspace stream.
import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../api/catalogue.ts';
import type { InboxAnswer, Project } from '../api/types.ts';
import { ServerError } from '../http/request.ts';
import { watchWorkspace } from '../streams/workspace-watch.ts';
import type { Member } from './palette-items.ts';

export type WorkspaceLoad =
  | { state: 'loading' }
  | { state: 'failed'; message: string }
  | { state: 'ready'; projects: Project[]; members: Member[] };

function messageOf(error: unknown): string {
  return error instanceof ServerError ? error.message : 'Something went wrong.';
}

export function useWorkspaceData(workspaceId: string | null): { load: WorkspaceLoad; inbox: InboxAnswer | null; reloadProjects: () => void } {
  const [load, setLoad] = useState<WorkspaceLoad>({ state: 'loading' });
  const [inbox, setInbox] = useState<InboxAnswer | null>(null);
  const current = useRef(workspaceId);
  current.current = workspaceId;

  // The stream's project changes reload the projects and members together.
  const readProjects = useCallback((id: string) => {
    Promise.all([api.projects(id), api.members(id)]).then(
      ([projects, members]) => {
        if (current.current === id) setLoad((old) => (old.state === 'ready' ? { state: 'ready', projects, members: members as Member[] } : old));
      },
      () => {},
    );
  }, []);

  const readInbox = useCallback((id: string) => {
    api.inbox(id).then(
      (answer) => {
        if (current.current === id) setInbox(answer);
      },
      () => {},
    );
  }, []);

  useEffect(() => {
    if (!workspaceId) return;
    setLoad({ state: 'loading' });
    setInbox(null);
    Promise.all([api.projects(workspaceId), api.members(workspaceId)]).then(
      ([projects, members]) => {
        if (current.current === workspaceId) setLoad({ state: 'ready', projects, members: members as Member[] });
      },
      (error: unknown) => {
        if (current.current === workspaceId) setLoad({ state: 'failed', message: messageOf(error) });
      },
    );
    readInbox(workspaceId);
    return watchWorkspace(workspaceId, { reloadInbox: () => readInbox(workspaceId), reloadProjects: () => readProjects(workspaceId) });
  }, [workspaceId, readInbox, readProjects]);

  const reloadProjects = useCallback(() => {
    if (current.current) readProjects(current.current);
  }, [readProjects]);

  return { load, inbox, reloadProjects };
}
