// Discuss records: threads with their messages and reactions, each person's read marks and mentions.
// Only plain data lives here; the rules that change it are in threads.ts and mentions.ts.
import { defineDomain, fromJsonSafe, type StoreCore } from './core.ts';

export const MESSAGE_MAX = 8000;

export interface Reaction {
  emoji: string;
  /** Who reacted, in the order they did. */
  people: string[];
}

/** An agent of the writer asked to answer as theirs. */
export interface AgentAsk {
  machine_id: string;
  agent: string;
  folder: string;
}

export interface MessageRecord {
  id: string;
  thread_id: string;
  /** The seq of the project event that told it. */
  seq: number;
  author_id: string | null;
  /** The agent's id when an agent wrote it for its owner, the author. */
  agent: string | null;
  agent_name: string | null;
  bot: { id: string; display_name: string } | null;
  body: string;
  reply_to: string | null;
  mentions: string[];
  bots: string[];
  agents: AgentAsk[];
  reactions: Reaction[];
  edited_at: string | null;
  created_at: string;
}

/** A bot or agent writing an answer now. */
export interface Answering {
  key: string;
  name: string;
  agent: string | null;
  bot: string | null;
  for_id: string | null;
}

export interface ThreadRecord {
  id: string;
  project_id: string;
  title: string;
  /** The task it belongs to: the one it carries, or the one made from it. */
  task_number: number | null;
  /** Made to carry a new task's conversation; such threads stay out of Discuss. */
  started_with_task: boolean;
  created_by: string | null;
  created_at: string;
  resolved_at: string | null;
  resolved_by: string | null;
  /** The thread's first message, which may have been deleted since. */
  first_id: string | null;
  messages: MessageRecord[];
  answering: Answering[];
}

export type MentionState = 'new' | 'read' | 'done';

export interface MentionRecord {
  user_id: string;
  project_id: string;
  thread_id: string;
  message_id: string;
  state: MentionState;
  done_at: string | null;
  done_by_reply: boolean;
}

const empty = () => ({
  threads: new Map<string, ThreadRecord>(),
  /** Per person, then per thread: the seq up to which they have read it. */
  reads: new Map<string, Map<string, number>>(),
  /** Per person, then per project: the seq up to which they read everything. */
  readAll: new Map<string, Map<string, number>>(),
  /** By `${user id} ${message id}`. */
  mentions: new Map<string, MentionRecord>(),
});

type ThreadsState = ReturnType<typeof empty>;

/** Older data folders hold threads without the later fields; they read as their defaults. */
function load(data: unknown): ThreadsState {
  const loaded = { ...empty(), ...(fromJsonSafe(data) as Partial<ThreadsState>) };
  for (const t of loaded.threads.values()) {
    t.started_with_task ??= t.task_number !== null;
    t.resolved_at ??= null;
    t.resolved_by ??= null;
    t.first_id ??= t.messages[0]?.id ?? null;
    // Answers in the making end with the server: nobody is writing one after a restart.
    t.answering = [];
    for (const m of t.messages) {
      m.thread_id ??= t.id;
      m.seq ??= 0;
      m.agent = typeof m.agent === 'string' ? m.agent : null;
      m.agent_name ??= null;
      m.bots ??= [];
      m.agents ??= [];
      m.reactions ??= [];
      m.edited_at ??= null;
    }
  }
  return loaded;
}

export const threadsDomain = defineDomain({ name: 'threads', empty, load });

export const threadsState = (core: StoreCore) => core.state(threadsDomain);

export function threadById(core: StoreCore, projectId: string, threadId: string): ThreadRecord | undefined {
  const thread = threadsState(core).threads.get(threadId);
  return thread && thread.project_id === projectId ? thread : undefined;
}

export function projectThreads(core: StoreCore, projectId: string): ThreadRecord[] {
  return [...threadsState(core).threads.values()].filter((t) => t.project_id === projectId);
}

/** The threads that show in Discuss: not those made to carry a task's conversation. */
export function discussThreads(core: StoreCore, projectId: string): ThreadRecord[] {
  return projectThreads(core, projectId).filter((t) => !t.started_with_task);
}

/** The first message, or null once it is deleted. */
export function firstMessage(thread: ThreadRecord): MessageRecord | null {
  return thread.messages[0]?.id === thread.first_id ? thread.messages[0] : null;
}

export function messageIn(thread: ThreadRecord, messageId: string): MessageRecord | undefined {
  return thread.messages.find((m) => m.id === messageId);
}

export const mentionKey = (userId: string, messageId: string) => `${userId} ${messageId}`;
