import type { WebSocket } from 'ws';
import { hashToken } from '../store/secrets.ts';
import type { StoreCore } from '../store/core.ts';
import type { StoreChange, User } from '../store/types.ts';
import { userForToken } from '../store/auth.ts';

// A hello must come soon after opening; after that the client pings every 25 seconds, so three
// missed pings mean it is gone.
const HELLO_WAIT_MS = 10_000;
const IDLE_WAIT_MS = 80_000;

export type Incoming = { type: string; [field: string]: unknown };

/**
 * One stream socket: waits for "hello", checks its token, then hands over to the stream kind.
 * Messages that are not JSON objects with a type are ignored, as are unknown types.
 */
export abstract class StreamConnection {
  protected user: User | null = null;
  private tokenHash = '';
  private greeted = false;
  private closed = false;
  private unsubscribe: (() => void) | null = null;
  private idle: NodeJS.Timeout | null = null;

  constructor(
    protected readonly ws: WebSocket,
    protected readonly store: StoreCore,
  ) {
    ws.on('message', (data, isBinary) => {
      try {
        this.receive(isBinary ? null : data.toString());
      } catch (err) {
        // A fault here must not take the server down; the client is told and stops.
        this.store.onListenerError(err);
        this.refuse();
      }
    });
    ws.on('close', () => this.dispose());
    ws.on('error', () => this.dispose());
    this.waitIdle(HELLO_WAIT_MS);
  }

  /** Starts the stream for a signed-in person; calls refuse() when the cursor or access is wrong. */
  protected abstract start(user: User, after: unknown): void;
  /** Store changes after the start. */
  protected abstract changed(change: StoreChange): void;
  /** Messages other than hello and ping, after the start. */
  protected received(_message: Incoming): void {}
  /** Called once when the socket goes. */
  protected ended(): void {}

  protected send(message: object): void {
    if (!this.closed && this.ws.readyState === this.ws.OPEN) this.ws.send(JSON.stringify(message));
  }

  /** Tells the client the stream is refused, then closes; the client does not come back. */
  protected refuse(): void {
    if (this.closed) return;
    this.send({ type: 'error' });
    this.dispose();
    this.ws.close(1008, 'refused');
  }

  private receive(raw: string | null): void {
    if (this.closed || raw === null) return;
    let message: unknown;
    try {
      message = JSON.parse(raw);
    } catch {
      return;
    }
    if (typeof message !== 'object' || message === null || typeof (message as Incoming).type !== 'string') return;
    const incoming = message as Incoming;
    if (this.greeted || incoming.type === 'hello') this.waitIdle(IDLE_WAIT_MS);
    if (incoming.type === 'hello') {
      if (!this.greeted) this.hello(incoming);
    } else if (incoming.type !== 'ping' && this.user) {
      this.received(incoming);
    }
  }

  private hello(message: Incoming): void {
    this.greeted = true;
    const token = typeof message.token === 'string' ? message.token : '';
    const user = userForToken(this.store, token);
    if (!user) return this.refuse();
    this.user = user;
    this.tokenHash = hashToken(token);
    // Listening starts before the backlog is sent; both happen in one turn of the event loop, so
    // nothing can slip between them.
    this.unsubscribe = this.store.subscribe((change) => {
      if (change.type === 'reset' || (change.type === 'sign_out' && change.token_hash === this.tokenHash)) {
        this.refuse();
      } else if (!this.closed) {
        this.changed(change);
      }
    });
    this.start(user, message.after);
  }

  private waitIdle(ms: number): void {
    if (this.idle) clearTimeout(this.idle);
    this.idle = setTimeout(() => {
      this.dispose();
      this.ws.terminate();
    }, ms);
    this.idle.unref();
  }

  private dispose(): void {
    if (this.closed) return;
    this.closed = true;
    if (this.idle) clearTimeout(this.idle);
    this.unsubscribe?.();
    this.unsubscribe = null;
    if (this.user) this.ended();
  }
}

export function isCursor(value: unknown): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;
}
