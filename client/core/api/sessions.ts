// Agent sessions: starting, steering, watching, merging, and the review of their changes.
import { del, get, patch, post, query } from './call.ts';
import type { Answer, NewId, SessionDetail, SessionEventPage, SessionList } from './types.ts';

export type Attachment =
  | { kind: 'image' | 'file'; name?: string; mime?: string; data: string }
  | { kind: 'path'; path: string }
  | { kind: 'reference'; id: string };

export interface NewSession {
  prompt: string;
  machine_id: string;
  agent: string;
  /** Shared folder path; "" for none. */
  folder: string;
  /** "dev" unless another was picked. */
  environment?: string;
  task_number?: number | null;
  audience?: 'owner' | 'project' | null;
  model?: string;
  effort?: string;
  attachments?: Attachment[];
  coordinator?: boolean;
  looking?: string;
  trying_bot?: { name: string; job: string; memory: unknown; from: string; until: string };
  drafting_bot?: boolean;
  words_only?: boolean;
  title?: string;
}

export interface SessionPrompt {
  text: string;
  attachments?: Attachment[];
  looking?: string;
}

export interface CoordinatorAnswer {
  card: unknown;
  picked: unknown;
  start_sessions: boolean;
  session?: string;
  words?: string;
}

export interface MergeChoice {
  /** Left out when empty. */
  message?: string;
  squash: boolean;
  remove: boolean;
}

export interface ReviewCommentInput {
  path: string;
  /** The last line of the range on the new side; `start_line` its first, left out for one line. */
  line: number;
  start_line?: number;
  parent_id?: string | null;
  body: string;
  ask_agent: boolean;
}

/** Events per page when a long session is read in pieces. */
export const SESSION_EVENTS_PAGE = 2000;

export const PASTED_IMAGE_NAME = 'pasted-image.png';
export const NAMELESS_FILE_NAME = 'file';
export const DEFAULT_MEDIA_TYPE = 'application/octet-stream';

/** Gives nameless images and files their stand-in names, and untyped files the generic media type. */
export function normaliseAttachments(list: readonly Attachment[] = []): Attachment[] {
  return list.map((a) =>
    a.kind === 'image' || a.kind === 'file'
      ? {
          ...a,
          name: a.name || (a.kind === 'image' ? PASTED_IMAGE_NAME : NAMELESS_FILE_NAME),
          mime: a.mime || DEFAULT_MEDIA_TYPE,
        }
      : a,
  );
}

const session = (sessionId: string): string => `/sessions/${sessionId}`;
const template = (projectId: string, templateId: string): string =>
  `/projects/${projectId}/session-templates/${templateId}`;

export const sessionCalls = {
  sessions: (projectId: string) => get<SessionList>(`/projects/${projectId}/sessions`),
  recentSessions: (projectId: string) => get<Answer>(`/projects/${projectId}/recent-sessions`),
  sessionTemplates: (projectId: string) => get<Answer>(`/projects/${projectId}/session-templates`),
  saveSessionTemplate: (projectId: string, body: string) =>
    post<Answer>(`/projects/${projectId}/session-templates`, { body }),
  /** Each field is left out when unchanged. */
  changeSessionTemplate: (projectId: string, templateId: string, changes: { name?: string; body?: string }) =>
    patch(template(projectId, templateId), { name: changes.name, body: changes.body }),
  deleteSessionTemplate: (projectId: string, templateId: string) => del(template(projectId, templateId)),
  startSession: (projectId: string, input: NewSession) =>
    post<NewId>(`/projects/${projectId}/sessions`, {
      ...input,
      environment: input.environment ?? 'dev',
      task_number: input.task_number ?? null,
      audience: input.audience ?? null,
      attachments: normaliseAttachments(input.attachments),
    }),
  /**
   * The session and its events; with `tail`, only its latest events (from a prompt where one is
   * near) and `older` when earlier ones exist, read with `sessionEventsBefore`.
   */
  session: (sessionId: string, tail?: number) => get<SessionDetail>(`${session(sessionId)}${query({ tail })}`),
  /** Up to `limit` events just before `before`, oldest first, and whether earlier ones exist. */
  sessionEventsBefore: (sessionId: string, before: number, limit: number = SESSION_EVENTS_PAGE) =>
    get<SessionEventPage>(`${session(sessionId)}/events${query({ before, limit })}`),
  prompt: (sessionId: string, input: SessionPrompt) =>
    post(`${session(sessionId)}/prompt`, {
      text: input.text,
      attachments: normaliseAttachments(input.attachments),
      looking: input.looking,
    }),
  queue: (sessionId: string, text: string, attachments: Attachment[] = []) =>
    post(`${session(sessionId)}/queue`, { text, attachments: normaliseAttachments(attachments) }),
  sendQueuedNow: (sessionId: string) => post(`${session(sessionId)}/queue/now`),
  coordinatorAnswer: (sessionId: string, input: CoordinatorAnswer) =>
    post(`${session(sessionId)}/coordinator/answer`, {
      card: input.card,
      picked: input.picked,
      start_sessions: input.start_sessions,
      session: input.session,
      words: input.words,
    }),
  answer: (sessionId: string, request_id: string, option_id: string | null = null) =>
    post(`${session(sessionId)}/answer`, { request_id, option_id }),
  setAgentOption: (sessionId: string, option_id: string, value: unknown) =>
    post(`${session(sessionId)}/option`, { option_id, value }),
  setAudience: (sessionId: string, audience: string, people: string[]) =>
    post(`${session(sessionId)}/audience`, { audience, people }),
  renameSession: (sessionId: string, title: string) => post(`${session(sessionId)}/rename`, { title }),
  sessionFiles: (sessionId: string, text: string) => get<Answer>(`${session(sessionId)}/files${query({ query: text })}`),
  cancel: (sessionId: string) => post(`${session(sessionId)}/cancel`),
  endSession: (sessionId: string) => post(`${session(sessionId)}/end`),
  /** Answers the new session that carries the work on (its `id` is opened). */
  continueSession: (sessionId: string) => post<NewId>(`${session(sessionId)}/continue`),
  discardSession: (sessionId: string) => post(`${session(sessionId)}/discard`),
  pullWatch: (sessionId: string) => get<Answer>(`${session(sessionId)}/watch`),
  stopWatching: (sessionId: string) => post(`${session(sessionId)}/watch/stop`),
  watchMore: (sessionId: string) => post(`${session(sessionId)}/watch/more`),
  sessionBranch: (sessionId: string) => get<Answer>(`${session(sessionId)}/branch`),
  mergeSession: (sessionId: string, choice: MergeChoice) =>
    post<Answer>(`${session(sessionId)}/merge`, {
      ...(choice.message ? { message: choice.message } : {}),
      squash: choice.squash,
      remove: choice.remove,
    }),
  sessionSecretRequests: (sessionId: string) => get<Answer>(`${session(sessionId)}/secret-requests`),
};

export const reviewCalls = {
  review: (sessionId: string) => get<Answer>(`${session(sessionId)}/review`),
  reviewViewed: (sessionId: string, path: string, viewed: boolean) =>
    post<Answer>(`${session(sessionId)}/review/viewed`, { path, viewed }),
  reviewComment: (sessionId: string, input: ReviewCommentInput) =>
    post<Answer>(`${session(sessionId)}/review/comments`, {
      path: input.path,
      line: input.line,
      ...(input.start_line !== undefined && input.start_line !== input.line ? { start_line: input.start_line } : {}),
      parent_id: input.parent_id ?? null,
      body: input.body,
      ask_agent: input.ask_agent,
    }),
  reviewResolve: (sessionId: string, commentId: string, resolved: boolean) =>
    post<Answer>(`${session(sessionId)}/review/comments/${commentId}/resolve`, { resolved }),
  askForChanges: (sessionId: string) => post<Answer>(`${session(sessionId)}/review/ask-for-changes`),
  askForPullRequest: (sessionId: string) => post(`${session(sessionId)}/review/pull-request`),
};
