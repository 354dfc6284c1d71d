// A small real server for stream tests: WebSocket streams under "/v1" plus the event pages,
// with each test scripting what the server does on every connection.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { WebSocketServer, type WebSocket as ServerSocket } from 'ws';
import type { EventEnvelope } from '../api/types';

export interface TestConnection {
  path: string;
  socket: ServerSocket;
  /** Every message the client sent, parsed. */
  received: Record<string, unknown>[];
  hello: Promise<Record<string, unknown>>;
  closed: Promise<void>;
  isClosed: boolean;
  send(message: Record<string, unknown>): void;
  close(): void;
}

export type HttpHandler = (url: URL, req: IncomingMessage, res: ServerResponse) => boolean | Promise<boolean>;

export function envelope(projectId: string, seq: number, kind = 'task.created'): EventEnvelope {
  return {
    seq,
    project_id: projectId,
    kind,
    created_at: new Date(Date.UTC(2026, 0, 1, 0, 0, seq)).toISOString(),
    actor: { id: 'u1', display_name: 'Ada Lovelace' },
    payload: { n: seq },
  };
}

export class StreamTestServer {
  readonly connections: TestConnection[] = [];
  /** Requests seen, as path plus query. */
  readonly requests: string[] = [];
  /** Each project's event log, oldest first. */
  readonly log = new Map<string, EventEnvelope[]>();
  /** Largest page `eventsAfter` answers, whatever limit is asked (to make the client page). */
  pageLimit = Infinity;
  /** What the server does with each new connection. */
  onConnection: (connection: TestConnection) => void = () => {};
  /** Answers a request before the built-in routes when it returns true. */
  onRequest: HttpHandler | null = null;

  private constructor(
    private readonly http: Server,
    private readonly wss: WebSocketServer,
  ) {}

  static async start(): Promise<StreamTestServer> {
    const http = createServer();
    const wss = new WebSocketServer({ server: http });
    const server = new StreamTestServer(http, wss);
    http.on('request', (req, res) => void server.handle(req, res));
    wss.on('connection', (socket, req) => server.accept(socket, req));
    await new Promise<void>((resolve) => http.listen(0, '127.0.0.1', resolve));
    server.boundPort = (http.address() as AddressInfo).port;
    return server;
  }

  /** Kept after stop, so that a client still retrying gets a refused connection rather than a crash. */
  private boundPort = 0;

  get port(): number {
    return this.boundPort;
  }

  get origin(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  /** The socket address for a stream path, as the client builds it. */
  address = (path: string): string => `ws://127.0.0.1:${this.port}/v1${path}`;

  append(projectId: string, ...events: EventEnvelope[]): void {
    const list = this.log.get(projectId) ?? [];
    list.push(...events);
    this.log.set(projectId, list);
  }

  /** Appends events to the log and sends them to every open stream of that project. */
  publish(projectId: string, ...events: EventEnvelope[]): void {
    this.append(projectId, ...events);
    for (const c of this.connections) {
      if (c.isClosed || c.path !== `/projects/${projectId}/stream`) continue;
      for (const event of events) c.send({ type: 'event', event });
    }
  }

  /** Behaves like the real server for project streams: after hello, the log after the cursor, then caught_up. */
  serveLog(): void {
    this.onConnection = (c) => {
      void c.hello.then((hello) => {
        const projectId = c.path.match(/^\/projects\/([^/]+)\/stream$/)?.[1];
        if (!projectId) return;
        const after = Number(hello.after ?? 0);
        for (const event of this.log.get(projectId) ?? []) if (event.seq > after) c.send({ type: 'event', event });
        c.send({ type: 'caught_up' });
      });
    };
  }

  /** Project stream connections still open. */
  openStreams(projectId: string): TestConnection[] {
    return this.connections.filter((c) => !c.isClosed && c.path === `/projects/${projectId}/stream`);
  }

  eventRequests(projectId: string): string[] {
    return this.requests.filter((r) => r.startsWith(`/v1/projects/${projectId}/events`));
  }

  private accept(socket: ServerSocket, req: IncomingMessage): void {
    let helloResolve: (m: Record<string, unknown>) => void = () => {};
    let closedResolve: () => void = () => {};
    const connection: TestConnection = {
      path: (req.url ?? '').replace(/^\/v1/, ''),
      socket,
      received: [],
      hello: new Promise((r) => (helloResolve = r)),
      closed: new Promise((r) => (closedResolve = r)),
      isClosed: false,
      send: (message) => {
        if (socket.readyState === socket.OPEN) socket.send(JSON.stringify(message));
      },
      close: () => socket.close(),
    };
    socket.on('message', (data) => {
      const message = JSON.parse(String(data)) as Record<string, unknown>;
      connection.received.push(message);
      if (message.type === 'hello') helloResolve(message);
    });
    socket.on('close', () => {
      connection.isClosed = true;
      closedResolve();
    });
    this.connections.push(connection);
    this.onConnection(connection);
  }

  private async handle(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const url = new URL(req.url ?? '/', this.origin);
    this.requests.push(url.pathname + url.search);
    res.setHeader('Access-Control-Allow-Origin', '*');
    res.setHeader('Access-Control-Allow-Headers', 'Authorization, Content-Type');
    if (req.method === 'OPTIONS') {
      res.writeHead(204).end();
      return;
    }
    if (this.onRequest && (await this.onRequest(url, req, res))) return;
    const events = url.pathname.match(/^\/v1\/projects\/([^/]+)\/events$/);
    if (events && req.method === 'GET') {
      const list = this.log.get(decodeURIComponent(events[1])) ?? [];
      const lastSeq = list.length ? list[list.length - 1].seq : 0;
      const limit = Math.min(Number(url.searchParams.get('limit') ?? 100), this.pageLimit);
      let page: EventEnvelope[];
      if (url.searchParams.has('after')) {
        const after = Number(url.searchParams.get('after'));
        page = list.filter((e) => e.seq > after).slice(0, limit);
      } else {
        const before = url.searchParams.has('before') ? Number(url.searchParams.get('before')) : Infinity;
        page = list.filter((e) => e.seq < before).slice(-limit).reverse();
      }
      json(res, 200, { events: page, last_seq: lastSeq });
      return;
    }
    json(res, 404, { error: { code: 'not_found', message: 'Nothing here.' } });
  }

  async stop(): Promise<void> {
    for (const c of this.connections) c.socket.terminate();
    await new Promise<void>((resolve) => this.wss.close(() => resolve()));
    // Requests still open (or kept alive by the client) must not hold the test up.
    const closed = new Promise<void>((resolve) => this.http.close(() => resolve()));
    this.http.closeAllConnections();
    await closed;
  }
}

export function json(res: ServerResponse, status: number, body: unknown): void {
  res.writeHead(status, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify(body));
}

const realSetTimeout = globalThis.setTimeout;

/** Waits in real time (untouched by fake timers) until `check` holds. */
export async function until(check: () => boolean, what = 'condition', limitMs = 3000): Promise<void> {
  const start = performance.now();
  while (!check()) {
    if (performance.now() - start > limitMs) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => realSetTimeout(resolve, 5));
  }
}

/** Lets real I/O run for a while (untouched by fake timers). */
export function settle(ms = 50): Promise<void> {
  return new Promise((resolve) => realSetTimeout(resolve, ms));
}
