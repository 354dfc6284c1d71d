import { api } from '../api/catalogue';
import type { StreamOptions } from './connection';
import { openConversationsStream, type ConversationsStream } from './stream-kinds';

// One conversations connection per page, for the workspace its users look at.

export const typingMarkLife = 6_000;
export const typingMarkCheck = 6_050;
export const typingSendGap = 2_500;
export const conversationsStopDelay = 2_000;

/** Counter key that stands for "every conversation". */
export const everything = '*';

export interface ConversationsSnapshot<Conversation = unknown> {
  workspaceId: string | null;
  conversations: Conversation[];
  /** Change counters by conversation id, and "*" for everything. */
  changes: Readonly<Record<string, number>>;
  /** Who is present; null until the first "here". */
  present: ReadonlySet<string> | null;
  /** Typing marks: conversation id -> user id -> time (ms) the mark runs out. */
  typing: Readonly<Record<string, Readonly<Record<string, number>>>>;
}

export interface ConversationsHubOptions extends StreamOptions {
  load?: (workspaceId: string) => Promise<{ conversations?: unknown[] } | undefined | null>;
  now?: () => number;
}

const emptySnapshot: ConversationsSnapshot = { workspaceId: null, conversations: [], changes: {}, present: null, typing: {} };

export class ConversationsHub<Conversation = unknown> {
  private state: ConversationsSnapshot<Conversation> = emptySnapshot as ConversationsSnapshot<Conversation>;
  private stream: ConversationsStream | null = null;
  private users = new Set<symbol>();
  private stopTimer: ReturnType<typeof setTimeout> | null = null;
  private loadGeneration = 0;
  private lastSent = new Map<string, number>();
  private readonly listeners = new Set<() => void>();
  private readonly options: ConversationsHubOptions;

  constructor(options: ConversationsHubOptions = {}) {
    this.options = options;
  }

  private now(): number {
    return (this.options.now ?? Date.now)();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  snapshot = (): ConversationsSnapshot<Conversation> => this.state;

  private set(patch: Partial<ConversationsSnapshot<Conversation>>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }

  /** Counts one user of the workspace's conversations; gives the function that ends that use. */
  join(workspaceId: string): () => void {
    const user = Symbol('conversations user');
    if (this.stopTimer !== null) clearTimeout(this.stopTimer);
    this.stopTimer = null;
    if (this.state.workspaceId !== workspaceId || !this.stream) this.start(workspaceId);
    this.users.add(user);
    let left = false;
    return () => {
      if (left) return;
      left = true;
      // A user of a workspace the page has since left counts no more.
      if (!this.users.delete(user) || this.users.size > 0) return;
      this.stopTimer = setTimeout(() => {
        this.stopTimer = null;
        if (this.users.size > 0) return;
        this.stream?.stop();
        this.stream = null;
      }, conversationsStopDelay);
    };
  }

  private start(workspaceId: string): void {
    this.stream?.stop();
    this.users = new Set();
    this.lastSent = new Map();
    this.state = { ...(emptySnapshot as ConversationsSnapshot<Conversation>), workspaceId };
    this.set({});
    this.stream = openConversationsStream(
      workspaceId,
      {
        onChanged: (conversationId) => this.changed(workspaceId, conversationId),
        onHere: (people) => {
          if (this.state.workspaceId === workspaceId) this.set({ present: new Set(people) });
        },
        onTyping: (conversationId, userId) => this.typed(workspaceId, conversationId, userId),
      },
      this.options,
    );
    void this.reload();
  }

  /** Reloads the conversations list; answers for a workspace the page left, or overtaken by a newer load, are dropped. */
  async reload(): Promise<void> {
    const workspaceId = this.state.workspaceId;
    if (!workspaceId) return;
    const generation = ++this.loadGeneration;
    const load = this.options.load ?? ((id: string) => api.conversations(id) as Promise<{ conversations?: unknown[] }>);
    try {
      const answer = await load(workspaceId);
      if (generation !== this.loadGeneration || this.state.workspaceId !== workspaceId) return;
      const list = Array.isArray(answer?.conversations) ? (answer.conversations as Conversation[]) : [];
      this.set({ conversations: list });
    } catch {
      // The last good list stays.
    }
  }

  private changed(workspaceId: string, conversationId: string | null): void {
    if (this.state.workspaceId !== workspaceId) return;
    const key = conversationId ?? everything;
    const changes = { ...this.state.changes, [key]: (this.state.changes[key] ?? 0) + 1 };
    let typing = this.state.typing;
    if (conversationId === null) typing = {};
    else if (typing[conversationId]) {
      const rest: Record<string, Readonly<Record<string, number>>> = { ...typing };
      delete rest[conversationId];
      typing = rest;
    }
    this.set({ changes, typing });
    void this.reload();
  }

  private typed(workspaceId: string, conversationId: string, userId: string): void {
    if (this.state.workspaceId !== workspaceId) return;
    const until = this.now() + typingMarkLife;
    const marks = { ...this.state.typing[conversationId], [userId]: until };
    this.set({ typing: { ...this.state.typing, [conversationId]: marks } });
    setTimeout(() => {
      const current = this.state.typing[conversationId]?.[userId];
      if (this.state.workspaceId !== workspaceId || current === undefined || current > this.now()) return;
      const rest = { ...this.state.typing[conversationId] };
      delete rest[userId];
      const typing: Record<string, Readonly<Record<string, number>>> = { ...this.state.typing };
      if (Object.keys(rest).length) typing[conversationId] = rest;
      else delete typing[conversationId];
      this.set({ typing });
    }, typingMarkCheck);
  }

  /** Tells the others the user is typing there, at most once per 2.5 seconds per conversation. */
  sendTyping(conversationId: string): void {
    if (!this.stream) return;
    const now = this.now();
    const last = this.lastSent.get(conversationId);
    if (last !== undefined && now - last < typingSendGap) return;
    this.lastSent.set(conversationId, now);
    this.stream.typing(conversationId);
  }
}

/** The change count a view of one conversation watches: its own plus everything's. */
export function changeCount(snapshot: ConversationsSnapshot, conversationId: string): number {
  return (snapshot.changes[conversationId] ?? 0) + (snapshot.changes[everything] ?? 0);
}

/** Whether a person is present; undefined until the server first said who is. */
export function isPresent(snapshot: ConversationsSnapshot, userId: string): boolean | undefined {
  return snapshot.present ? snapshot.present.has(userId) : undefined;
}

/** Who is typing in a conversation now (marks that have not run out). */
export function typingIn(snapshot: ConversationsSnapshot, conversationId: string, now = Date.now()): string[] {
  const marks = snapshot.typing[conversationId];
  if (!marks) return [];
  return Object.keys(marks).filter((userId) => marks[userId] > now);
}

/** The page's conversations connection. */
export const conversationsHub = new ConversationsHub();
