// Discuss threads and the workspace inbox.
import { del, get, patch, post, put, query } from './call.ts';
import type { Answer, InboxAnswer, InboxFilter, Loaded } from './types.ts';

/** An agent of the writer asked to answer as theirs. */
export interface AgentAsk {
  machine_id: string;
  agent: string;
  folder: string;
}

export interface NewThread {
  title: string;
  body: string;
  mentions?: string[];
  bots?: string[];
  agents?: AgentAsk[];
}

export interface NewReply {
  body: string;
  /** Left out when none. */
  reply_to?: string | null;
  mentions?: string[];
  bots?: string[];
  agents?: AgentAsk[];
}

export interface ThreadToTask {
  title?: string | null;
  assignee_id?: string | null;
  labels?: string[];
  needs?: number[];
  keep_thread: boolean;
}

const thread = (projectId: string, threadId: string): string => `/projects/${projectId}/threads/${threadId}`;
const message = (projectId: string, threadId: string, messageId: string): string =>
  `${thread(projectId, threadId)}/messages/${messageId}`;

export const discussCalls = {
  threads: (projectId: string) => get<Loaded>(`/projects/${projectId}/threads`),
  thread: (projectId: string, threadId: string) => get<Loaded>(thread(projectId, threadId)),
  startThread: (projectId: string, input: NewThread) =>
    post<Answer>(`/projects/${projectId}/threads`, {
      title: input.title,
      body: input.body,
      mentions: input.mentions ?? [],
      bots: input.bots ?? [],
      agents: input.agents ?? [],
    }),
  reply: (projectId: string, threadId: string, input: NewReply) =>
    post<Answer>(`${thread(projectId, threadId)}/replies`, {
      body: input.body,
      ...(input.reply_to ? { reply_to: input.reply_to } : {}),
      mentions: input.mentions ?? [],
      bots: input.bots ?? [],
      agents: input.agents ?? [],
    }),
  editMessage: (projectId: string, threadId: string, messageId: string, body: string, mentions: string[] = []) =>
    patch(message(projectId, threadId, messageId), { body, mentions }),
  deleteMessage: (projectId: string, threadId: string, messageId: string) =>
    del(message(projectId, threadId, messageId)),
  react: (projectId: string, threadId: string, messageId: string, emoji: string, on: boolean) =>
    post(`${message(projectId, threadId, messageId)}/reactions`, { emoji, on }),
  /** Resolves the thread, or reopens it when `resolve` is false. */
  resolveThread: (projectId: string, threadId: string, resolve: boolean) =>
    post<Answer>(`${thread(projectId, threadId)}/${resolve ? 'resolve' : 'reopen'}`),
  threadToTask: (projectId: string, threadId: string, input: ThreadToTask) =>
    post<Answer>(`${thread(projectId, threadId)}/task`, {
      title: input.title ?? null,
      assignee_id: input.assignee_id ?? null,
      labels: input.labels ?? [],
      needs: input.needs ?? [],
      keep_thread: input.keep_thread,
    }),
  readEverything: (projectId: string) => post(`/projects/${projectId}/threads/read`),
  readThread: (projectId: string, threadId: string) => post(`${thread(projectId, threadId)}/read`),
  searchThreads: (projectId: string, text: string) =>
    get<Answer>(`/projects/${projectId}/threads/search${query({ q: text })}`),
  projectMentions: (projectId: string) => get<{ mentions: Answer[] }>(`/projects/${projectId}/mentions`),
  setMention: (projectId: string, messageId: string, state: 'read' | 'done') =>
    post(`/projects/${projectId}/mentions/${messageId}`, { state }),
};

export const inboxCalls = {
  inbox: (workspaceId: string) => get<InboxAnswer>(`/workspaces/${workspaceId}/inbox`),
  done: (workspaceId: string) => get<Answer>(`/workspaces/${workspaceId}/done`),
  inboxFilter: (workspaceId: string) => get<InboxFilter>(`/workspaces/${workspaceId}/inbox/filter`),
  setInboxFilter: (workspaceId: string, filter: InboxFilter) =>
    put<InboxFilter>(`/workspaces/${workspaceId}/inbox/filter`, {
      hidden_kinds: filter.hidden_kinds,
      hidden_projects: filter.hidden_projects,
    }),
  workspaceMentions: (workspaceId: string) => get<Answer>(`/workspaces/${workspaceId}/mentions`),
};
