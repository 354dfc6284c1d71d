// The workspace's project summaries, re-read whenever the workspace, its projects or the inbox change.
import { useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import type { ProjectSummary } from '../../core/api/types.ts';
import { isServerError } from '../../core/http/server-error.ts';

export interface Summaries {
  /** Null until the first answer. */
  byProject: ReadonlyMap<string, ProjectSummary> | null;
  /** The server's message when the summaries could not be read and none were before. */
  failed: string | null;
}

/** `projects` and `inbox` are anything that changes when a re-read is due (the lists themselves do). */
export function useProjectSummaries(workspaceId: string, projects: unknown, inbox: unknown): Summaries {
  const [held, setHeld] = useState<{ id: string; value: Summaries } | null>(null);
  const current = useRef(workspaceId);
  current.current = workspaceId;
  useEffect(() => {
    let live = true;
    api.projectSummaries(workspaceId).then(
      (list) => {
        if (!live || current.current !== workspaceId) return;
        const byProject = new Map((Array.isArray(list) ? list : []).map((s) => [s.project_id, s] as const));
        setHeld({ id: workspaceId, value: { byProject, failed: null } });
      },
      (error: unknown) => {
        // The last good summaries stay; only a first failure is said.
        const message = isServerError(error) && error.message ? error.message : 'Could not load the workspace.';
        if (live) setHeld((old) => (old && old.id === workspaceId ? old : { id: workspaceId, value: { byProject: null, failed: message } }));
      },
    );
    return () => {
      live = false;
    };
  }, [workspaceId, projects, inbox]);
  return held && held.id === workspaceId ? held.value : { byProject: null, failed: null };
}
