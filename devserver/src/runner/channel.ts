// The server's end of the runner channel: a WebSocket at /runner, outside the API. A runner joins
// with a join token once, then says hello with its machine credential on every connection.
import type { IncomingMessage } from 'node:http';
import type { Duplex } from 'node:stream';
import { WebSocketServer, type WebSocket } from 'ws';
import { ApiError } from '../http/errors.ts';
import { newId } from '../store/secrets.ts';
import {
  joinMachine,
  machineForCredential,
  machineOf,
  readFacts,
  setRunnerLink,
  type RunnerLink,
} from '../store/machines.ts';
import type { StoreCore } from '../store/core.ts';
import { setupRan, withSecrets } from '../store/session-secrets.ts';
import { maskUpdate } from './mask-updates.ts';
import { agentsReported, machineConnected, machineDisconnected, pullPushed, reviewReplied, sessionNamed, turnEnded, turnStarted, turnUpdate } from './machine-side.ts';

export const RUNNER_PATH = '/runner';
const HELLO_WAIT_MS = 10_000;
const HEARTBEAT_MS = 15_000;
const REQUEST_WAIT_MS = 20_000;

interface Pending {
  machineId: string;
  resolve(value: Record<string, unknown>): void;
  reject(err: Error): void;
  timer: NodeJS.Timeout;
}

export const isRunnerPath = (url: string | undefined): boolean => {
  try {
    return new URL(url ?? '/', 'http://localhost').pathname === RUNNER_PATH;
  } catch {
    return false;
  }
};

function parse(data: unknown): Record<string, unknown> | null {
  try {
    const value = JSON.parse(String(data)) as unknown;
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

export class RunnerChannel implements RunnerLink {
  private readonly wss = new WebSocketServer({ noServer: true, maxPayload: 8 * 1024 * 1024 });
  private readonly byMachine = new Map<string, WebSocket>();
  private readonly pending = new Map<string, Pending>();
  private readonly unsubscribe: () => void;
  private readonly heartbeat: NodeJS.Timeout;
  private readonly alive = new WeakSet<WebSocket>();

  constructor(private readonly store: StoreCore) {
    setRunnerLink(store, this);
    // A reset forgets every machine, so every runner is sent away.
    this.unsubscribe = store.subscribe((change) => {
      if (change.type === 'reset') for (const machineId of [...this.byMachine.keys()]) this.drop(machineId);
    });
    this.heartbeat = setInterval(() => {
      for (const ws of this.byMachine.values()) {
        if (!this.alive.has(ws)) {
          ws.terminate();
          continue;
        }
        this.alive.delete(ws);
        ws.ping();
      }
    }, HEARTBEAT_MS);
    this.heartbeat.unref();
  }

  upgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void {
    socket.on('error', () => socket.destroy());
    // Runners are programs, not pages: a browser's origin has no business here.
    if (req.headers.origin !== undefined) {
      socket.end('HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
      return;
    }
    this.wss.handleUpgrade(req, socket, head, (ws) => this.accept(ws));
  }

  private accept(ws: WebSocket): void {
    let machineId: string | null = null;
    const helloTimer = setTimeout(() => ws.terminate(), HELLO_WAIT_MS);
    helloTimer.unref();
    ws.on('pong', () => this.alive.add(ws));
    ws.on('close', () => {
      clearTimeout(helloTimer);
      if (machineId && this.byMachine.get(machineId) === ws) {
        this.byMachine.delete(machineId);
        this.giveUp(machineId);
        machineDisconnected(this.store, machineId);
      }
    });
    ws.on('error', () => ws.terminate());
    ws.on('message', (data) => {
      const message = parse(data);
      if (!message) return;
      try {
        if (machineId === null) {
          if (message.type === 'join') {
            clearTimeout(helloTimer);
            this.join(ws, message);
          } else if (message.type === 'hello') {
            clearTimeout(helloTimer);
            machineId = this.hello(ws, message);
          }
          return;
        }
        this.received(machineId, message);
      } catch (err) {
        this.store.onListenerError(err);
      }
    });
  }

  private join(ws: WebSocket, message: Record<string, unknown>): void {
    const token = typeof message.token === 'string' ? message.token : '';
    const name = typeof message.name === 'string' ? message.name : '';
    try {
      const { machine, credential } = joinMachine(this.store, token, name, readFacts(message.machine));
      ws.send(JSON.stringify({ type: 'joined', machine_id: machine.id, name: machine.name, credential }));
    } catch (err) {
      const text = err instanceof ApiError ? err.message : 'The machine could not join.';
      ws.send(JSON.stringify({ type: 'refused', message: text }));
    }
    ws.close(1000, 'done');
  }

  private hello(ws: WebSocket, message: Record<string, unknown>): string | null {
    const machine = machineForCredential(this.store, typeof message.credential === 'string' ? message.credential : '');
    if (!machine) {
      ws.send(JSON.stringify({ type: 'refused', message: 'This machine is not joined to the server, or it was removed. Join it again with a new token.' }));
      ws.close(1008, 'refused');
      return null;
    }
    // One connection per machine: a newer runner takes over from an older one.
    const older = this.byMachine.get(machine.id);
    this.byMachine.set(machine.id, ws);
    this.alive.add(ws);
    if (older) older.close(1000, 'replaced');
    ws.send(JSON.stringify({ type: 'welcome', machine_id: machine.id, name: machine.name }));
    machineConnected(this.store, machine, message);
    return machine.id;
  }

  private received(machineId: string, message: Record<string, unknown>): void {
    const machine = machineOf(this.store, machineId);
    if (!machine) return;
    machine.last_seen_at = this.store.now();
    switch (message.type) {
      case 'update':
        return turnUpdate(this.store, machine, message.session_id, maskUpdate(this.store, message.session_id, message.update));
      case 'turn_started':
        return turnStarted(this.store, machine, message);
      case 'turn_ended':
        return turnEnded(this.store, machine, message);
      case 'title':
        return sessionNamed(this.store, machine, message);
      case 'review_reply':
        return reviewReplied(this.store, machine, message);
      case 'pull_pushed':
        return pullPushed(this.store, machine, message);
      case 'setup_ran':
        return setupRan(this.store, machineId, message);
      case 'agents':
        return agentsReported(this.store, machine, message.agents, message.shares);
      case 'reply': {
        const pending = typeof message.request_id === 'string' ? this.pending.get(message.request_id) : undefined;
        if (!pending) return;
        this.pending.delete(message.request_id as string);
        clearTimeout(pending.timer);
        pending.resolve(message);
        return;
      }
    }
  }

  send(machineId: string, message: Record<string, unknown>): boolean {
    const ws = this.byMachine.get(machineId);
    if (!ws || ws.readyState !== ws.OPEN) return false;
    // A turn carries the session's secrets, read at the moment it leaves.
    ws.send(JSON.stringify(message.type === 'turn' ? withSecrets(this.store, message) : message));
    return true;
  }

  /** A question to the runner; the answer is its "reply" with the same request id. */
  request(machineId: string, message: Record<string, unknown>, timeoutMs = REQUEST_WAIT_MS): Promise<Record<string, unknown>> {
    const request_id = newId('rq');
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(request_id);
        reject(new ApiError(409, 'runner_silent', 'The machine did not answer in time. Try again.'));
      }, timeoutMs);
      this.pending.set(request_id, { machineId, resolve, reject, timer });
      if (!this.send(machineId, { ...message, request_id })) {
        clearTimeout(timer);
        this.pending.delete(request_id);
        const name = machineOf(this.store, machineId)?.name ?? 'The machine';
        reject(new ApiError(409, 'machine_offline', `${name} is offline.`));
      }
    });
  }

  /** Sends a machine's runner away, as when the machine is removed. */
  drop(machineId: string): void {
    const ws = this.byMachine.get(machineId);
    if (!ws) return;
    this.byMachine.delete(machineId);
    try {
      ws.send(JSON.stringify({ type: 'refused', message: 'This machine was removed from the server. Join it again with a new token.' }));
    } catch {
      // already closing
    }
    ws.close(1008, 'removed');
    this.giveUp(machineId);
    machineDisconnected(this.store, machineId);
  }

  /** Questions to a machine that went away get no answer: they fail now rather than at their time-out. */
  private giveUp(machineId: string): void {
    const name = machineOf(this.store, machineId)?.name ?? 'The machine';
    for (const [id, p] of this.pending) {
      if (p.machineId !== machineId) continue;
      this.pending.delete(id);
      clearTimeout(p.timer);
      p.reject(new ApiError(409, 'machine_offline', `${name} went offline.`));
    }
  }

  closeAll(): void {
    clearInterval(this.heartbeat);
    this.unsubscribe();
    setRunnerLink(this.store, null);
    for (const ws of this.byMachine.values()) ws.terminate();
    this.byMachine.clear();
    for (const p of this.pending.values()) {
      clearTimeout(p.timer);
      p.reject(new ApiError(409, 'machine_offline', 'The server is stopping.'));
    }
    this.pending.clear();
  }
}
