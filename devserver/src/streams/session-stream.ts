import type { WebSocket } from 'ws';
import type { StoreCore } from '../store/core.ts';
import type { StoreChange, User } from '../store/types.ts';
import { isCursor, StreamConnection } from './connection.ts';
import { canOpenSession, sessionById, sessionEventsOf } from '../store/sessions.ts';

/** One agent session: its events after the cursor, "caught_up", then new events and "session" changes. */
export class SessionStream extends StreamConnection {
  private sent = 0;

  constructor(ws: WebSocket, store: StoreCore, private readonly sessionId: string) {
    super(ws, store);
  }

  private mayOpen(user: User): boolean {
    const session = sessionById(this.store, this.sessionId);
    return session !== undefined && canOpenSession(this.store, user.id, session);
  }

  protected start(user: User, after: unknown): void {
    if (!isCursor(after) || !this.mayOpen(user)) return this.refuse();
    this.sent = after;
    for (const event of sessionEventsOf(this.store, this.sessionId)) {
      if (event.seq <= after) continue;
      this.send({ type: 'event', event });
      this.sent = event.seq;
    }
    this.send({ type: 'caught_up' });
  }

  protected changed(change: StoreChange): void {
    if (change.type === 'session_event' && change.session_id === this.sessionId && change.event.seq > this.sent) {
      this.sent = change.event.seq;
      this.send({ type: 'event', event: change.event });
    } else if (change.type === 'session' && change.session.id === this.sessionId) {
      if (this.user && !this.mayOpen(this.user)) return this.refuse();
      this.send({ type: 'session', session: change.session.record });
    } else if (change.type === 'access' && this.user && !this.mayOpen(this.user)) {
      this.refuse();
    }
  }
}
