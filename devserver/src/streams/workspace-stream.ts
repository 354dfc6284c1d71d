import type { WebSocket } from 'ws';
import type { StoreCore } from '../store/core.ts';
import type { StoreChange, User } from '../store/types.ts';
import { isCursor, StreamConnection } from './connection.ts';
import { eventsAfter, lastSeq } from '../store/event-log.ts';
import { visibleProjects } from '../store/projects.ts';
import { membership } from '../store/workspaces.ts';

type Cursor = { project_id: string; last_seq: number };

function parseCursors(value: unknown): Cursor[] | null {
  if (!Array.isArray(value)) return null;
  const out: Cursor[] = [];
  for (const entry of value) {
    if (typeof entry !== 'object' || entry === null) return null;
    const { project_id, last_seq } = entry as Record<string, unknown>;
    if (typeof project_id !== 'string' || !isCursor(last_seq)) return null;
    out.push({ project_id, last_seq });
  }
  return out;
}

/**
 * The projects of a workspace taken together: events of every project the person can open, after
 * the cursor they sent for it, and "projects" whenever that set changes.
 */
export class WorkspaceStream extends StreamConnection {
  /** Last seq sent, per visible project. */
  private cursors = new Map<string, number>();

  constructor(ws: WebSocket, store: StoreCore, private readonly workspaceId: string) {
    super(ws, store);
  }

  private visible(user: User): Cursor[] {
    return visibleProjects(this.store, user.id, this.workspaceId).map((p) => ({ project_id: p.id, last_seq: lastSeq(this.store, p.id) }));
  }

  protected start(user: User, after: unknown): void {
    const known = parseCursors(after);
    if (!known || !membership(this.store, this.workspaceId, user.id)) return this.refuse();
    const visible = this.visible(user);
    const asked = new Map(known.map((c) => [c.project_id, c.last_seq]));
    for (const { project_id, last_seq } of visible) {
      const from = asked.get(project_id);
      // Projects the client did not name start at their newest event: it loads them fresh.
      if (from !== undefined) {
        for (const event of eventsAfter(this.store, project_id, from, Number.MAX_SAFE_INTEGER)) {
          this.send({ type: 'event', event });
        }
      }
      this.cursors.set(project_id, last_seq);
    }
    this.send({ type: 'caught_up', projects: visible });
  }

  protected changed(change: StoreChange): void {
    if (change.type === 'event') {
      const sent = this.cursors.get(change.event.project_id);
      if (sent !== undefined && change.event.seq > sent) {
        this.cursors.set(change.event.project_id, change.event.seq);
        this.send({ type: 'event', event: change.event });
      }
    } else if (change.type === 'access' && change.workspace_id === this.workspaceId && this.user) {
      if (!membership(this.store, this.workspaceId, this.user.id)) return this.refuse();
      const visible = this.visible(this.user);
      const same =
        visible.length === this.cursors.size && visible.every((c) => this.cursors.has(c.project_id));
      if (same) return;
      const next = new Map<string, number>();
      for (const c of visible) next.set(c.project_id, this.cursors.get(c.project_id) ?? c.last_seq);
      this.cursors = next;
      this.send({ type: 'projects', projects: visible });
    }
  }
}
