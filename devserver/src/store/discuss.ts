// Discuss answers that gather tasks and decisions around threads, and making a task from a thread.
// It sits above tasks.ts and threads.ts: the tasks domain makes the task, threads keep the link.
import { conflict } from '../http/errors.ts';
import { person } from './auth.ts';
import { decisionsOf, type DecisionRecord } from './record-decisions.ts';
import type { StoreCore } from './core.ts';
import { eventsOf, lastSeq } from './event-log.ts';
import { messageView } from './thread-views.ts';
import { discussThreads, firstMessage, type ThreadRecord } from './threads-state.ts';
import { linkThreadToTask, unreadOf } from './threads.ts';
import { createTask, keyOf, taskByNumber, taskView } from './tasks.ts';
import type { Project } from './types.ts';

/** Decisions saved from the thread: those naming it, and those of the task it belongs to. */
function decisionsFor(core: StoreCore, thread: ThreadRecord): DecisionRecord[] {
  return decisionsOf(core, thread.project_id).filter(
    (d) => d.thread_id === thread.id || (thread.task_number !== null && d.task?.number === thread.task_number),
  );
}

export function threadItem(core: StoreCore, project: Project, thread: ThreadRecord) {
  const first = firstMessage(thread);
  const last = thread.messages.at(-1) ?? null;
  const people = [...new Set([thread.created_by, ...thread.messages.map((m) => m.author_id)].filter((id): id is string => id !== null))];
  const answeredBy = new Map<string, unknown>();
  for (const m of thread.messages) {
    if (m.bot) answeredBy.set(`b ${m.bot.id}`, { bot: m.bot });
    else if (m.agent) {
      const key = `a ${m.agent} ${m.author_id}`;
      answeredBy.set(key, { agent: m.agent, name: m.agent_name ?? m.agent, for: m.author_id === null ? null : person(core, m.author_id) });
    }
  }
  const task = thread.task_number === null ? undefined : taskByNumber(core, project.id, thread.task_number);
  return {
    id: thread.id,
    project_id: thread.project_id,
    title: thread.title,
    created_at: thread.created_at,
    created_by: thread.created_by === null ? null : person(core, thread.created_by),
    first_message: first && messageView(core, first, thread),
    message_count: thread.messages.length,
    participants: people.map((id) => person(core, id)),
    answered_by: [...answeredBy.values()],
    last_message: last && messageView(core, last, thread),
    last_activity: last?.created_at ?? thread.created_at,
    task: task ? { number: task.number, key: keyOf(project, task.number), title: task.title } : null,
    resolved_at: thread.resolved_at,
    resolved_by: thread.resolved_by === null ? null : person(core, thread.resolved_by),
    decisions: decisionsFor(core, thread).length,
    started_with_task: thread.started_with_task,
  };
}

/** Discuss: threads not made to carry a task, oldest first, with the reader's unread counts. */
export function threadsAnswer(core: StoreCore, userId: string, project: Project) {
  const threads = discussThreads(core, project.id).sort((a, b) => Date.parse(a.created_at) - Date.parse(b.created_at));
  return {
    threads: threads.map((t) => threadItem(core, project, t)),
    unread: unreadOf(core, userId, project.id),
    last_seq: lastSeq(core, project.id),
  };
}

const eventNumber = (payload: Record<string, unknown>): unknown =>
  (payload.task as { number?: unknown } | undefined)?.number ?? payload.number;

export function threadDetail(core: StoreCore, project: Project, thread: ThreadRecord) {
  const task = thread.task_number === null ? undefined : taskByNumber(core, project.id, thread.task_number);
  return {
    thread: threadItem(core, project, thread),
    task: task ? taskView(core, project, task) : null,
    messages: thread.messages.map((m) => messageView(core, m, thread)),
    task_history: task
      ? eventsOf(core, project.id)
          .filter((e) => e.kind.startsWith('task.') && eventNumber(e.payload) === task.number)
          .map((e) => ({ seq: e.seq, kind: e.kind, actor: e.actor, payload: e.payload, created_at: e.created_at }))
      : [],
    decisions: decisionsFor(core, thread).map((d) => ({ id: d.id, text: d.text, made_by: d.made_by, created_at: d.created_at })),
    answering: thread.answering.map((a) => ({ name: a.name, agent: a.agent, bot: a.bot })),
    last_seq: lastSeq(core, project.id),
  };
}

export const TASK_TITLE_CUT = 120;

/**
 * A task title from a thread's words: "@" before words dropped, white space collapsed, the first
 * sentence only, and past 120 characters cut at the last blank (not before 60) with "…".
 */
export function taskTitleFrom(text: string): string {
  let title = text.replace(/(^|\s)@(?=[\p{L}\p{N}_])/gu, '$1').replace(/\s+/g, ' ').trim();
  const sentence = /^.*?[.!?](?=\s|$)/u.exec(title);
  if (sentence) title = sentence[0];
  if (title.length <= TASK_TITLE_CUT) return title;
  const blank = title.lastIndexOf(' ', TASK_TITLE_CUT);
  return `${title.slice(0, blank >= 60 ? blank : TASK_TITLE_CUT).trimEnd()}…`;
}

export interface ThreadToTask {
  title: string | null;
  assignee_id: string | null;
  labels: string[];
  needs: number[];
  keep_thread: boolean;
}

/**
 * Makes a task of a Discuss thread. Kept, the thread becomes the task's conversation; otherwise the task
 * starts its own and the thread only points at it.
 */
export function threadToTask(core: StoreCore, userId: string, project: Project, thread: ThreadRecord, input: ThreadToTask) {
  if (thread.started_with_task || thread.task_number !== null) throw conflict('This thread is a task already.', 'has_task');
  const first = firstMessage(thread);
  const task = createTask(core, userId, project, {
    title: input.title ?? taskTitleFrom(thread.title || first?.body || ''),
    description: first?.body ?? null,
    assignee_id: input.assignee_id,
    needs: input.needs,
    labels: input.labels,
    due_on: null,
    kind: 'task',
    files: [],
    from_thread: thread.id,
    ...(input.keep_thread ? { thread_id: thread.id } : {}),
    told: { thread_id: thread.id, keep_thread: input.keep_thread },
  });
  linkThreadToTask(core, thread, task.number);
  return taskView(core, project, task);
}
