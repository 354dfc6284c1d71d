// The review of a session's branch: which files were looked at, and the comment threads on lines of
// the new side. Comments can ask the agent, which answers with a turn that changes the commented file.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { firstName, person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { newId } from './secrets.ts';
import { ACTIVE, appendSessionEvent, dispatchReviewTurn, isLive, recordOf, sessionEventsOf } from './sessions.ts';
import type { Session } from './types.ts';

export interface ReviewComment {
  id: string;
  session_id: string;
  parent_id: string | null;
  path: string;
  /** Last line of the range on the new side; `start_line` is its first (the same line for one). */
  line: number;
  start_line: number;
  /** The text of the commented lines when the comment was written, so it can be found again after the file moves. */
  anchor: string[];
  body: string;
  author_id: string | null;
  agent: string | null;
  created_at: string;
  resolved_at: string | null;
  resolved_by: string | null;
  /** The agent took this thread up in a turn that has not ended yet. */
  waiting: boolean;
}

interface SessionReview {
  comments: ReviewComment[];
  viewed: string[];
}

export const reviewDomain = defineDomain({ name: 'review', empty: () => ({ reviews: new Map<string, SessionReview>() }) });

const reviews = (core: StoreCore) => core.state(reviewDomain).reviews;

function reviewFor(core: StoreCore, sessionId: string): SessionReview {
  let review = reviews(core).get(sessionId);
  if (!review) {
    review = { comments: [], viewed: [] };
    reviews(core).set(sessionId, review);
  }
  return review;
}

export const COMMENT_MAX = 10_000;

/** The latest changes the session's events hold, or null. */
export function latestChanges(core: StoreCore, sessionId: string): { files: { path: string }[]; patch: string } | null {
  const events = sessionEventsOf(core, sessionId);
  for (let i = events.length - 1; i >= 0; i--) {
    const u = events[i].update as { type?: string; files?: unknown; patch?: unknown } | undefined;
    if (u?.type === 'changes') {
      const files = Array.isArray(u.files) ? (u.files as { path?: unknown }[]).filter((f) => typeof f?.path === 'string') as { path: string }[] : [];
      return { files, patch: typeof u.patch === 'string' ? u.patch : '' };
    }
  }
  return null;
}

/** The new-side lines of one file of a unified diff, by line number. */
export function newSideLines(patch: string, path: string): Map<number, string> {
  const lines = new Map<number, string>();
  let inFile = false;
  let next = 0;
  let inHunk = false;
  for (const raw of patch.split('\n')) {
    if (raw.startsWith('diff --git ')) {
      const at = raw.indexOf(' b/');
      inFile = at >= 0 && raw.slice(at + 3) === path;
      inHunk = false;
      continue;
    }
    if (!inFile) continue;
    const hunk = /^@@ -\d+(?:,\d+)? \+(\d+)(?:,\d+)? @@/.exec(raw);
    if (hunk) {
      next = Number(hunk[1]);
      inHunk = true;
      continue;
    }
    if (!inHunk) continue;
    if (raw.startsWith('+') || raw.startsWith(' ')) lines.set(next++, raw.slice(1));
    else if (raw === '') lines.set(next++, '');
  }
  return lines;
}

export const mayAsk = (session: Session, userId: string): boolean => {
  const record = recordOf(session);
  return session.owner_id === userId && isLive(record.state) && record.folder !== '';
};

function commentView(core: StoreCore, session: Session, c: ReviewComment): Record<string, unknown> {
  const record = recordOf(session);
  return {
    id: c.id,
    parent_id: c.parent_id,
    path: c.path,
    line: c.line,
    start_line: c.start_line,
    anchor: c.anchor,
    body: c.body,
    author: c.author_id ? person(core, c.author_id) : null,
    agent: c.agent,
    agent_name: c.agent ? record.agent_name : null,
    created_at: c.created_at,
    resolved_at: c.resolved_at,
    resolved_by: c.resolved_by ? person(core, c.resolved_by) : null,
    // A turn that ended (done, stopped or failed) works on nothing any more.
    waiting: c.waiting && ACTIVE.has(record.state),
  };
}

/** The whole review as one reader sees it. */
export function reviewOf(core: StoreCore, session: Session, userId: string): Record<string, unknown> {
  const review = reviews(core).get(session.id) ?? { comments: [], viewed: [] };
  return {
    comments: review.comments.map((c) => commentView(core, session, c)),
    viewed: [...review.viewed],
    may_ask: mayAsk(session, userId),
  };
}

const changed = (core: StoreCore, session: Session) => appendSessionEvent(core, session.id, { update: { type: 'review_changed' } });

export function setViewed(core: StoreCore, session: Session, path: string, viewed: boolean): void {
  const review = reviewFor(core, session.id);
  const has = review.viewed.includes(path);
  if (has === viewed) return;
  review.viewed = viewed ? [...review.viewed, path] : review.viewed.filter((p) => p !== path);
  changed(core, session);
}

export interface CommentInput {
  path: string;
  line: number;
  start_line?: number;
  parent_id: string | null;
  body: string;
  ask_agent: boolean;
}

const rootOf = (review: SessionReview, id: string) => review.comments.find((c) => c.id === id && c.parent_id === null);

/** What the agent is asked about one thread: where, and what people wrote there. */
function askOf(review: SessionReview, root: ReviewComment): ReviewAsk {
  const thread = review.comments.filter((c) => c.id === root.id || c.parent_id === root.id);
  const said = thread.filter((c) => c.author_id !== null).map((c) => c.body);
  return { comment_id: root.id, path: root.path, line: root.line, start_line: root.start_line, body: said.at(-1) ?? root.body };
}

export interface ReviewAsk {
  comment_id: string;
  path: string;
  line: number;
  start_line: number;
  body: string;
}

function askText(asks: ReviewAsk[]): string {
  const where = (a: ReviewAsk) => (a.start_line < a.line ? `${a.path}, lines ${a.start_line}–${a.line}` : `${a.path}, line ${a.line}`);
  if (asks.length === 1) return `From the review of ${where(asks[0])}: ${asks[0].body}`;
  return ['From the review, please change these:', ...asks.map((a) => `- ${where(a)}: ${a.body}`)].join('\n');
}

function ask(core: StoreCore, session: Session, asks: ReviewAsk[], replyTo: ReviewComment): void {
  replyTo.waiting = true;
  dispatchReviewTurn(core, session, askText(asks), { asks, reply_to: replyTo.id });
}

const NOT_IDLE = 'The agent is still on its turn. Ask again once it has finished.';

export function addComment(core: StoreCore, session: Session, userId: string, input: CommentInput): ReviewComment {
  const review = reviewFor(core, session.id);
  const record = recordOf(session);
  if (input.ask_agent) {
    if (session.owner_id !== userId) throw forbidden(`Only ${firstName(person(core, session.owner_id))} can ask the agent.`);
    if (!mayAsk(session, userId)) throw conflict('This session has ended, so its agent cannot be asked.', 'ended');
    if (record.state !== 'idle') throw conflict(NOT_IDLE, 'not_idle');
  }
  let path = input.path;
  let line = input.line;
  let start = Math.min(input.start_line ?? input.line, input.line);
  let root: ReviewComment | undefined;
  if (input.parent_id !== null) {
    root = rootOf(review, input.parent_id);
    if (!root) throw notFound('That comment does not exist any more.');
    ({ path, line } = root);
    start = root.start_line;
  }
  const lines = newSideLines(latestChanges(core, session.id)?.patch ?? '', path);
  if (root === undefined && lines.size === 0) throw badRequest(`${path} is not among the changed files.`);
  const anchor: string[] = [];
  for (let n = start; n <= line; n++) anchor.push(lines.get(n) ?? '');
  const comment: ReviewComment = {
    id: newId('rc'),
    session_id: session.id,
    parent_id: root ? root.id : null,
    path,
    line,
    start_line: start,
    anchor: root ? root.anchor : anchor,
    body: input.body,
    author_id: userId,
    agent: null,
    created_at: core.now(),
    resolved_at: null,
    resolved_by: null,
    waiting: false,
  };
  review.comments.push(comment);
  if (input.ask_agent) {
    const thread = root ?? comment;
    ask(core, session, [askOf(review, thread)], thread);
  }
  changed(core, session);
  return comment;
}

export function resolveThread(core: StoreCore, session: Session, userId: string, commentId: string, resolved: boolean): void {
  const review = reviewFor(core, session.id);
  const root = rootOf(review, commentId);
  if (!root) throw notFound('That comment does not exist any more.');
  if (resolved === (root.resolved_at !== null)) return;
  root.resolved_at = resolved ? core.now() : null;
  root.resolved_by = resolved ? userId : null;
  changed(core, session);
}

/** The open threads go to the agent in one turn; its answer goes under the first one. */
export function askForChanges(core: StoreCore, session: Session): void {
  const record = recordOf(session);
  if (!isLive(record.state) || record.folder === '') throw conflict('This session has ended, so its agent cannot be asked.', 'ended');
  const review = reviewFor(core, session.id);
  const open = review.comments.filter((c) => c.parent_id === null && c.resolved_at === null);
  if (open.length === 0) throw conflict('There is no open comment to ask about.', 'nothing_open');
  if (record.state !== 'idle') throw conflict(NOT_IDLE, 'not_idle');
  ask(core, session, open.map((c) => askOf(review, c)), open[0]);
  changed(core, session);
}

/** The agent answered a thread: its reply joins it, and the thread waits no more. */
export function agentReplied(core: StoreCore, session: Session, commentId: string, body: string): void {
  const review = reviews(core).get(session.id);
  const root = review ? rootOf(review, commentId) : undefined;
  if (!review || !root) return;
  root.waiting = false;
  review.comments.push({
    id: newId('rc'),
    session_id: session.id,
    parent_id: root.id,
    path: root.path,
    line: root.line,
    start_line: root.start_line,
    anchor: root.anchor,
    body: body.slice(0, COMMENT_MAX),
    author_id: null,
    agent: recordOf(session).agent,
    created_at: core.now(),
    resolved_at: null,
    resolved_by: null,
    waiting: false,
  });
  changed(core, session);
}

/** The agent pushes the branch; the pull request opens once the runner says it has (see the code host's openPull). */
export function askForPullRequest(core: StoreCore, session: Session): void {
  const record = recordOf(session);
  if (!isLive(record.state) || record.folder === '') throw conflict('This session has ended, so its agent cannot be asked.', 'ended');
  if ((latestChanges(core, session.id)?.files.length ?? 0) === 0) throw conflict('Nothing changed on the branch yet.', 'no_changes');
  if (record.state !== 'idle') throw conflict(NOT_IDLE, 'not_idle');
  dispatchReviewTurn(
    core,
    session,
    `Push ${record.branch} and open a pull request for it with gh, into ${record.base ?? 'its base'}, saying what changed.`,
    { pull: true },
  );
}
