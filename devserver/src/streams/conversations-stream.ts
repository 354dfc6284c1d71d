import type { WebSocket } from 'ws';
import type { StoreCore } from '../store/core.ts';
import type { StoreChange, User } from '../store/types.ts';
import { StreamConnection, type Incoming } from './connection.ts';
import { conversationById } from '../store/conversations.ts';
import { noteLeft } from '../store/project-people.ts';
import { membership } from '../store/workspaces.ts';

/** Who has a conversations stream open, per workspace: that is who is "here". */
export class Presence {
  private open = new Map<string, Set<ConversationsStream>>();

  join(workspaceId: string, stream: ConversationsStream): void {
    const set = this.open.get(workspaceId) ?? new Set();
    set.add(stream);
    this.open.set(workspaceId, set);
    this.announce(workspaceId);
  }

  leave(workspaceId: string, stream: ConversationsStream): void {
    const set = this.open.get(workspaceId);
    if (!set?.delete(stream)) return;
    if (set.size === 0) this.open.delete(workspaceId);
    this.announce(workspaceId);
  }

  streams(workspaceId: string): ConversationsStream[] {
    return [...(this.open.get(workspaceId) ?? [])];
  }

  people(workspaceId: string): string[] {
    return [...new Set(this.streams(workspaceId).map((s) => s.userId))].sort();
  }

  private announce(workspaceId: string): void {
    const people = this.people(workspaceId);
    for (const stream of this.streams(workspaceId)) stream.deliver({ type: 'here', people });
  }
}

/** A workspace's direct conversations: "ready", who is "here", which conversation "changed", who is "typing". */
export class ConversationsStream extends StreamConnection {
  constructor(
    ws: WebSocket,
    store: StoreCore,
    private readonly workspaceId: string,
    private readonly presence: Presence,
  ) {
    super(ws, store);
  }

  get userId(): string {
    return this.user?.id ?? '';
  }

  deliver(message: object): void {
    this.send(message);
  }

  protected start(user: User): void {
    if (!membership(this.store, this.workspaceId, user.id)) return this.refuse();
    this.send({ type: 'ready' });
    this.presence.join(this.workspaceId, this);
  }

  protected changed(change: StoreChange): void {
    if (change.type === 'conversation') {
      const { conversation } = change;
      if (conversation.workspace_id === this.workspaceId && conversation.people.includes(this.userId)) {
        this.send({ type: 'changed', conversation_id: conversation.id });
      }
    } else if (change.type === 'access' && change.workspace_id === this.workspaceId) {
      if (!membership(this.store, this.workspaceId, this.userId)) this.refuse();
    }
  }

  /** "typing" goes to the others in that conversation who have the stream open. */
  protected received(message: Incoming): void {
    if (message.type !== 'typing' || typeof message.conversation_id !== 'string') return;
    const conversation = conversationById(this.store, message.conversation_id);
    if (!conversation || conversation.workspace_id !== this.workspaceId) return;
    if (!conversation.people.includes(this.userId)) return;
    for (const other of this.presence.streams(this.workspaceId)) {
      if (other.userId !== this.userId && conversation.people.includes(other.userId)) {
        other.deliver({ type: 'typing', conversation_id: conversation.id, user_id: this.userId });
      }
    }
  }

  protected ended(): void {
    this.presence.leave(this.workspaceId, this);
    if (this.userId && !this.presence.people(this.workspaceId).includes(this.userId)) noteLeft(this.store, this.userId);
  }
}
