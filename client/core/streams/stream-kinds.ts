import type { EventEnvelope, ProjectCursor } from '../api/types';
import { openConnection, type StreamMessage, type StreamOptions, type StreamStatus } from './connection';
import { resolveStreamOptions } from './environment';
import { isEnvelope } from './event-kinds';

export type { ProjectCursor };

export interface ProjectStreamHandlers {
  onEvent: (event: EventEnvelope) => void;
  onStatus?: (status: StreamStatus) => void;
}

/**
 * One log read from `cursor` on: each event past the last one seen is handed on once, and a
 * reconnection asks for what came after it. Messages other than events go to `onOther`.
 */
function openCursorStream<E extends { seq: number }>(
  path: string,
  cursor: number,
  read: (value: unknown) => E | null,
  handlers: { onEvent: (event: E) => void; onStatus?: (status: StreamStatus) => void; onOther?: (message: StreamMessage) => void },
  options?: StreamOptions,
): () => void {
  let last = cursor;
  const connection = openConnection(
    {
      path,
      liveOn: 'caught_up',
      hello: () => ({ after: last }),
      onMessage(message) {
        if (message.type !== 'event') return handlers.onOther?.(message);
        const event = read(message.event);
        if (!event || event.seq <= last) return;
        last = event.seq;
        handlers.onEvent(event);
      },
      onStatus: (status) => handlers.onStatus?.(status),
    },
    resolveStreamOptions(options),
  );
  return connection.stop;
}

/** A project's event log from `cursor` on. Events at or below the cursor are dropped. */
export function openProjectStream(
  projectId: string,
  cursor: number,
  handlers: ProjectStreamHandlers,
  options?: StreamOptions,
): () => void {
  return openCursorStream(`/projects/${projectId}/stream`, cursor, (value) => (isEnvelope(value) ? value : null), handlers, options);
}

/** A session event: `seq` within the session, `created_at` and an `update` read by the session view. */
export interface SessionStreamEvent {
  seq: number;
  created_at?: string;
  update?: { type: string; [field: string]: unknown };
  [field: string]: unknown;
}

export interface SessionStreamHandlers<SessionRecord = unknown> {
  onEvent: (event: SessionStreamEvent) => void;
  onSession?: (session: SessionRecord) => void;
  onStatus?: (status: StreamStatus) => void;
}

export function openSessionStream<SessionRecord = unknown>(
  sessionId: string,
  cursor: number,
  handlers: SessionStreamHandlers<SessionRecord>,
  options?: StreamOptions,
): () => void {
  return openCursorStream(
    `/sessions/${sessionId}/stream`,
    cursor,
    (value) => (value && typeof value === 'object' && typeof (value as SessionStreamEvent).seq === 'number' ? (value as SessionStreamEvent) : null),
    {
      onEvent: (event) => handlers.onEvent(event),
      onStatus: (status) => handlers.onStatus?.(status),
      onOther(message) {
        if (message.type === 'session' && message.session && typeof message.session === 'object') handlers.onSession?.(message.session as SessionRecord);
      },
    },
    options,
  );
}

export interface WorkspaceStreamHandlers {
  onEvent: (event: EventEnvelope) => void;
  onCaughtUp?: (projects: ProjectCursor[]) => void;
  onProjects?: (projects: ProjectCursor[]) => void;
  onStatus?: (status: StreamStatus) => void;
}

function readCursors(value: unknown): ProjectCursor[] {
  if (!Array.isArray(value)) return [];
  const out: ProjectCursor[] = [];
  for (const item of value) {
    if (!item || typeof item !== 'object') continue;
    const { project_id, last_seq } = item as { project_id?: unknown; last_seq?: unknown };
    if (typeof project_id !== 'string') continue;
    out.push({ project_id, last_seq: typeof last_seq === 'number' ? last_seq : 0 });
  }
  return out;
}

/** All projects of a workspace together, with one cursor per project. */
export function openWorkspaceStream(
  workspaceId: string,
  handlers: WorkspaceStreamHandlers,
  options?: StreamOptions,
): () => void {
  const seen = new Map<string, number>();
  const connection = openConnection(
    {
      path: `/workspaces/${workspaceId}/stream`,
      liveOn: 'caught_up',
      hello: () => ({ after: [...seen].map(([project_id, last_seq]) => ({ project_id, last_seq })) }),
      onMessage(message) {
        if (message.type === 'event') {
          if (!isEnvelope(message.event)) return;
          const event = message.event;
          const known = seen.get(event.project_id);
          if (known !== undefined && event.seq <= known) return;
          seen.set(event.project_id, event.seq);
          handlers.onEvent(event);
        } else if (message.type === 'caught_up') {
          const projects = readCursors(message.projects);
          seen.clear();
          for (const p of projects) seen.set(p.project_id, p.last_seq);
          handlers.onCaughtUp?.(projects);
        } else if (message.type === 'projects') {
          const projects = readCursors(message.projects);
          const listed = new Set(projects.map((p) => p.project_id));
          for (const id of [...seen.keys()]) if (!listed.has(id)) seen.delete(id);
          for (const p of projects) if (!seen.has(p.project_id)) seen.set(p.project_id, p.last_seq);
          handlers.onProjects?.(projects);
        }
      },
      onStatus: (status) => handlers.onStatus?.(status),
    },
    resolveStreamOptions(options),
  );
  return connection.stop;
}

export interface ConversationsStreamHandlers {
  /** A conversation changed; null means everything did (a reconnection, or no id given). */
  onChanged?: (conversationId: string | null) => void;
  onHere?: (people: string[]) => void;
  onTyping?: (conversationId: string, userId: string) => void;
}

export interface ConversationsStream {
  stop(): void;
  typing(conversationId: string): void;
}

/** A workspace's direct conversations: changes, presence and typing. It reports no status. */
export function openConversationsStream(
  workspaceId: string,
  handlers: ConversationsStreamHandlers,
  options?: StreamOptions,
): ConversationsStream {
  const connection = openConnection(
    {
      path: `/workspaces/${workspaceId}/conversations/stream`,
      liveOn: 'ready',
      hello: () => ({ after: 0 }),
      onMessage(message, { reconnected }) {
        switch (message.type) {
          case 'ready':
            // Whatever changed while the connection was down went unannounced.
            if (reconnected) handlers.onChanged?.(null);
            break;
          case 'changed':
            handlers.onChanged?.(typeof message.conversation_id === 'string' && message.conversation_id ? message.conversation_id : null);
            break;
          case 'here':
            if (Array.isArray(message.people)) handlers.onHere?.(message.people.filter((p): p is string => typeof p === 'string'));
            break;
          case 'typing':
            if (typeof message.conversation_id === 'string' && typeof message.user_id === 'string') {
              handlers.onTyping?.(message.conversation_id, message.user_id);
            }
            break;
        }
      },
    },
    resolveStreamOptions(options),
  );
  return {
    stop: connection.stop,
    typing: (conversationId) => connection.send({ type: 'typing', conversation_id: conversationId }),
  };
}
