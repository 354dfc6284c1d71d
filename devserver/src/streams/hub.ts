import type { IncomingMessage } from 'node:http';
import type { Duplex } from 'node:stream';
import { WebSocketServer, type WebSocket } from 'ws';
import { isAllowedOrigin } from '../http/cors.ts';
import type { RequestLog } from '../http/request-log.ts';
import type { StoreCore } from '../store/core.ts';
import { ConversationsStream, Presence } from './conversations-stream.ts';
import { ProjectStream } from './project-stream.ts';
import { SessionStream } from './session-stream.ts';
import { WorkspaceStream } from './workspace-stream.ts';

type Route =
  | { kind: 'project' | 'session' | 'workspace' | 'conversations'; id: string };

const ROUTES: [RegExp, Route['kind']][] = [
  [/^\/v1\/projects\/([^/]+)\/stream$/, 'project'],
  [/^\/v1\/sessions\/([^/]+)\/stream$/, 'session'],
  [/^\/v1\/workspaces\/([^/]+)\/stream$/, 'workspace'],
  [/^\/v1\/workspaces\/([^/]+)\/conversations\/stream$/, 'conversations'],
];

export function matchStream(pathname: string): Route | null {
  for (const [pattern, kind] of ROUTES) {
    const match = pattern.exec(pathname);
    if (match) {
      try {
        return { kind, id: decodeURIComponent(match[1]) };
      } catch {
        return null;
      }
    }
  }
  return null;
}

function refuseUpgrade(socket: Duplex, status: number, reason: string): void {
  socket.end(`HTTP/1.1 ${status} ${reason}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
}

/** Accepts WebSocket upgrades for the four streams and keeps track of the open sockets. */
export class StreamHub {
  private readonly wss = new WebSocketServer({ noServer: true, maxPayload: 64 * 1024 });
  private readonly presence = new Presence();
  private readonly sockets = new Set<WebSocket>();

  constructor(
    private readonly store: StoreCore,
    private readonly requests: RequestLog,
  ) {}

  upgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void {
    socket.on('error', () => socket.destroy());
    let url: URL;
    try {
      url = new URL(req.url ?? '/', 'http://localhost');
    } catch {
      return refuseUpgrade(socket, 400, 'Bad Request');
    }
    this.requests.add(req.method ?? 'GET', url.pathname);
    const route = matchStream(url.pathname);
    if (!route) return refuseUpgrade(socket, 404, 'Not Found');
    // Pages of other sites must not open streams with a token they got hold of; Node clients send no Origin.
    const origin = req.headers.origin;
    if (origin !== undefined && !isAllowedOrigin(origin)) return refuseUpgrade(socket, 403, 'Forbidden');
    this.wss.handleUpgrade(req, socket, head, (ws) => {
      this.sockets.add(ws);
      ws.on('close', () => this.sockets.delete(ws));
      this.open(ws, route);
    });
  }

  private open(ws: WebSocket, route: Route): void {
    switch (route.kind) {
      case 'project':
        new ProjectStream(ws, this.store, route.id);
        break;
      case 'session':
        new SessionStream(ws, this.store, route.id);
        break;
      case 'workspace':
        new WorkspaceStream(ws, this.store, route.id);
        break;
      case 'conversations':
        new ConversationsStream(ws, this.store, route.id, this.presence);
        break;
    }
  }

  closeAll(): void {
    for (const ws of this.sockets) ws.terminate();
    this.sockets.clear();
  }
}
