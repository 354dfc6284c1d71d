// One stream connection: hello, pings, backoff and status. The four stream kinds share this cycle.
import { streamCutOff, streamSettled } from './reach';

export type StreamStatus = 'connecting' | 'reconnecting' | 'live' | 'refused';

export const backoffTable: readonly number[] = [500, 1000, 2000, 5000];
export const pingInterval = 25_000;

// Matches the browser's WebSocket; Node tests pass the `ws` package's class.
export type SocketConstructor = new (url: string) => WebSocket;

export interface StreamOptions {
  /** The WebSocket class to use (default: the page's). */
  WebSocket?: SocketConstructor;
  /** The full socket address for a stream path (default: the server address in "ws" form). */
  address?: (path: string) => string;
  /** The bearer token sent in "hello" (default: the stored token). */
  token?: () => string;
}

export interface ResolvedStreamOptions {
  WebSocket: SocketConstructor;
  address: (path: string) => string;
  token: () => string;
}

/** A parsed server message: a JSON object with a string "type". */
export interface StreamMessage {
  type: string;
  [member: string]: unknown;
}

export interface ConnectionPlan {
  path: string;
  /** The message type that means "now live" ("caught_up", or "ready" for conversations). */
  liveOn: 'caught_up' | 'ready';
  /** Members of "hello" besides type and token, read at each (re)connection. */
  hello: () => Record<string, unknown>;
  /** Every message but "error"; `reconnected` is true when it arrived after a reconnection. */
  onMessage: (message: StreamMessage, info: { reconnected: boolean }) => void;
  onStatus?: (status: StreamStatus) => void;
}

export interface Connection {
  stop(): void;
  /** Sends while the socket is open; otherwise the message is dropped. */
  send(message: Record<string, unknown>): void;
}

const OPEN = 1;

export function parseMessage(data: unknown): StreamMessage | null {
  if (typeof data !== 'string') return null;
  let value: unknown;
  try {
    value = JSON.parse(data);
  } catch {
    return null;
  }
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const type = (value as { type?: unknown }).type;
  return typeof type === 'string' ? (value as StreamMessage) : null;
}

export function openConnection(plan: ConnectionPlan, options: ResolvedStreamOptions): Connection {
  let stopped = false;
  let attempts = 0;
  let socket: WebSocket | null = null;
  let retryTimer: ReturnType<typeof setTimeout> | null = null;
  let pingTimer: ReturnType<typeof setInterval> | null = null;

  const report = (status: StreamStatus) => plan.onStatus?.(status);
  // This connection's mark in the page's view of whether the server is reachable.
  const reachMark = {};

  const stopPings = () => {
    if (pingTimer !== null) clearInterval(pingTimer);
    pingTimer = null;
  };

  const closeSocket = () => {
    const s = socket;
    socket = null;
    if (!s) return;
    try {
      s.close();
    } catch {
      // Closing a socket that never opened may throw in some implementations; it is gone either way.
    }
  };

  const scheduleRetry = () => {
    stopPings();
    socket = null;
    if (stopped) return;
    streamCutOff(reachMark);
    report('reconnecting');
    const wait = backoffTable[Math.min(attempts, backoffTable.length - 1)];
    retryTimer = setTimeout(() => {
      retryTimer = null;
      attempts += 1;
      connect();
    }, wait);
  };

  const connect = () => {
    if (stopped) return;
    report(attempts === 0 ? 'connecting' : 'reconnecting');
    let s: WebSocket;
    try {
      s = new options.WebSocket(options.address(plan.path));
    } catch {
      // An address the socket refuses outright behaves like a connection that closed at once.
      scheduleRetry();
      return;
    }
    socket = s;
    s.onerror = () => {
      // A close always follows; reconnection is handled there.
    };
    s.onopen = () => {
      if (socket !== s || stopped) return;
      s.send(JSON.stringify({ type: 'hello', token: options.token(), ...plan.hello() }));
      stopPings();
      pingTimer = setInterval(() => {
        if (socket === s && s.readyState === OPEN) s.send(JSON.stringify({ type: 'ping' }));
      }, pingInterval);
    };
    s.onmessage = (event: MessageEvent) => {
      if (socket !== s || stopped) return;
      const message = parseMessage(event.data);
      if (!message) return;
      if (message.type === 'error') {
        stopped = true;
        stopPings();
        streamSettled(reachMark);
        report('refused');
        closeSocket();
        return;
      }
      if (message.type === plan.liveOn) {
        const reconnected = attempts > 0;
        attempts = 0;
        streamSettled(reachMark);
        plan.onMessage(message, { reconnected });
        if (!stopped) report('live');
        return;
      }
      plan.onMessage(message, { reconnected: attempts > 0 });
    };
    s.onclose = () => {
      if (socket !== s) return;
      scheduleRetry();
    };
  };

  connect();

  return {
    stop() {
      stopped = true;
      streamSettled(reachMark);
      if (retryTimer !== null) clearTimeout(retryTimer);
      retryTimer = null;
      stopPings();
      closeSocket();
    },
    send(message) {
      if (!stopped && socket && socket.readyState === OPEN) socket.send(JSON.stringify(message));
    },
  };
}
