// Mentions: each mentioned person's state of a message (new, read, done). A reply by the mentioned
// person in the thread marks their mentions there done.
import { notFound } from '../http/errors.ts';
import type { StoreCore } from './core.ts';
import { canOpen, projectById } from './projects.ts';
import { messageView } from './thread-views.ts';
import { mentionKey, messageIn, threadsState, type MentionRecord, type MentionState, type MessageRecord, type ThreadRecord } from './threads-state.ts';
import type { Person } from './types.ts';

const mentions = (core: StoreCore) => threadsState(core).mentions;

const escape = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/**
 * The people a body names as "@<display name>", at the start or after something that is not part of a
 * word, and not followed by more of a word. Longer names are matched first, and the text they took is
 * not matched again, so "@Ann Lee" is not also "@Ann".
 */
export function parseMentions(body: string, people: readonly Person[]): string[] {
  let rest = body;
  const found: string[] = [];
  const byLength = [...people].filter((p) => p.display_name.trim() !== '').sort((a, b) => b.display_name.length - a.display_name.length);
  for (const p of byLength) {
    const pattern = new RegExp(`(^|[^\\p{L}\\p{N}_@])@${escape(p.display_name.trim())}(?![\\p{L}\\p{N}_])`, 'giu');
    let hit = false;
    rest = rest.replace(pattern, (whole, before: string) => {
      hit = true;
      return before + ' '.repeat(whole.length - before.length);
    });
    if (hit && !found.includes(p.id)) found.push(p.id);
  }
  return found;
}

/** After a message is written or edited: new mentions start as new; ones taken out go unless done. */
export function noteMentions(core: StoreCore, thread: ThreadRecord, message: MessageRecord, before: readonly string[] = []): void {
  for (const userId of message.mentions) {
    const key = mentionKey(userId, message.id);
    if (mentions(core).has(key)) continue;
    mentions(core).set(key, {
      user_id: userId,
      project_id: thread.project_id,
      thread_id: thread.id,
      message_id: message.id,
      state: 'new',
      done_at: null,
      done_by_reply: false,
    });
  }
  for (const userId of before) {
    if (message.mentions.includes(userId)) continue;
    const key = mentionKey(userId, message.id);
    if (mentions(core).get(key)?.state !== 'done') mentions(core).delete(key);
  }
}

/** A reply by a mentioned person answers every mention of them in that thread. */
export function doneByReply(core: StoreCore, userId: string, thread: ThreadRecord, at: string): void {
  for (const m of mentions(core).values()) {
    if (m.user_id === userId && m.thread_id === thread.id && m.state !== 'done') {
      m.state = 'done';
      m.done_at = at;
      m.done_by_reply = true;
    }
  }
}

export function dropMentionsOf(core: StoreCore, messageId: string): void {
  for (const [key, m] of mentions(core)) if (m.message_id === messageId) mentions(core).delete(key);
}

export function setMention(core: StoreCore, userId: string, projectId: string, messageId: string, state: Exclude<MentionState, 'new'>): void {
  const m = mentions(core).get(mentionKey(userId, messageId));
  if (!m || m.project_id !== projectId) throw notFound('That mention does not exist, or it is not yours.');
  m.state = state;
  m.done_at = state === 'done' ? core.now() : null;
  m.done_by_reply = false;
}

function mentionView(core: StoreCore, m: MentionRecord) {
  const thread = threadsState(core).threads.get(m.thread_id);
  const message = thread && messageIn(thread, m.message_id);
  const project = projectById(core, m.project_id);
  if (!thread || !message || !project) return null;
  return {
    project: { id: project.id, key: project.key, name: project.name },
    thread_id: thread.id,
    thread_title: thread.title,
    message: messageView(core, message, thread),
    state: m.state,
    done_at: m.done_at,
    done_by_reply: m.done_by_reply,
  };
}

export type MentionView = NonNullable<ReturnType<typeof mentionView>>;

function viewsOf(core: StoreCore, userId: string, keep: (m: MentionRecord) => boolean): MentionView[] {
  const out: MentionView[] = [];
  for (const m of mentions(core).values()) {
    if (m.user_id !== userId || !keep(m)) continue;
    const project = projectById(core, m.project_id);
    if (!project || !canOpen(core, userId, project)) continue;
    const view = mentionView(core, m);
    if (view) out.push(view);
  }
  return out.sort((a, b) => Date.parse(b.message.created_at) - Date.parse(a.message.created_at));
}

/** Every mention of the person in one project, whatever its state, newest first. */
export function projectMentions(core: StoreCore, userId: string, projectId: string): MentionView[] {
  return viewsOf(core, userId, (m) => m.project_id === projectId);
}

/** The person's mentions in a workspace that still wait on them (new or read), newest first. */
export function openMentions(core: StoreCore, workspaceId: string, userId: string): MentionView[] {
  return viewsOf(core, userId, (m) => m.state !== 'done' && projectById(core, m.project_id)?.workspace_id === workspaceId);
}

/** The person's mentions in a workspace that are done, the latest done first. */
export function doneMentions(core: StoreCore, workspaceId: string, userId: string): MentionView[] {
  return viewsOf(core, userId, (m) => m.state === 'done' && projectById(core, m.project_id)?.workspace_id === workspaceId).sort(
    (a, b) => Date.parse(b.done_at ?? '') - Date.parse(a.done_at ?? ''),
  );
}
