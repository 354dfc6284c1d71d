import type { WebSocket } from 'ws';
import type { StoreCore } from '../store/core.ts';
import type { StoreChange, User } from '../store/types.ts';
import { isCursor, StreamConnection } from './connection.ts';
import { eventsAfter } from '../store/event-log.ts';
import { canOpen, projectById } from '../store/projects.ts';

/** A project's event log: everything after the cursor in order, "caught_up", then each new event. */
export class ProjectStream extends StreamConnection {
  private sent = 0;

  constructor(ws: WebSocket, store: StoreCore, private readonly projectId: string) {
    super(ws, store);
  }

  protected start(user: User, after: unknown): void {
    const project = projectById(this.store, this.projectId);
    if (!isCursor(after) || !project || !canOpen(this.store, user.id, project)) return this.refuse();
    this.sent = after;
    for (const event of eventsAfter(this.store, this.projectId, after, Number.MAX_SAFE_INTEGER)) {
      this.send({ type: 'event', event });
      this.sent = event.seq;
    }
    this.send({ type: 'caught_up' });
  }

  protected changed(change: StoreChange): void {
    if (change.type === 'event' && change.event.project_id === this.projectId && change.event.seq > this.sent) {
      this.sent = change.event.seq;
      this.send({ type: 'event', event: change.event });
    } else if (change.type === 'access') {
      const project = projectById(this.store, this.projectId);
      if (!project || !this.user || !canOpen(this.store, this.user.id, project)) this.refuse();
    }
  }
}
