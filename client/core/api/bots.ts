// Bots of a project, and browser connections with their site rules.
import { del, enc, get, patch, post, put, query, utcOffsetMinutes } from './call.ts';
import type { Answer, Loaded, RunNowAnswer } from './types.ts';

export interface NewBot {
  name: string;
  job: string;
  agent: string;
  machine_id: string;
  folder: string;
  audience: string | null;
  on_message: unknown;
  schedule: unknown;
  label_on: unknown;
  label_id: string | null;
  max_runs: number | null;
  then_agent: unknown;
  may_do: unknown;
  model: string | null;
  budget_cents: number | null;
  pull_request: { on: boolean; branches: unknown; skip_drafts: boolean; on_push: boolean };
}

const bot = (projectId: string, botId: string): string => `/projects/${projectId}/bots/${botId}`;
// Browser request ids come from the extension's address and are encoded.
const browserRequest = (requestId: string): string => `/browsers/requests/${enc(requestId)}`;

export const botCalls = {
  bots: (projectId: string) => get<Loaded & { bots: Answer[] }>(`/projects/${projectId}/bots`),
  /** `offset` is the local time zone's offset from UTC in minutes, east positive. */
  botIdeas: (projectId: string, offset: number = utcOffsetMinutes()) =>
    get<Answer>(`/projects/${projectId}/bot-ideas${query({ offset })}`),
  createBot: (projectId: string, input: NewBot) => post<Answer>(`/projects/${projectId}/bots`, input),
  changeBot: (projectId: string, botId: string, changes: object) => patch(bot(projectId, botId), changes),
  deleteBot: (projectId: string, botId: string) => del(bot(projectId, botId)),
  botRuns: (projectId: string, botId: string) => get<Loaded>(`${bot(projectId, botId)}/runs`),
  botLogs: (projectId: string, botId: string) => get<Loaded>(`${bot(projectId, botId)}/logs`),
  messageBot: (projectId: string, botId: string, text: string) => post(`${bot(projectId, botId)}/message`, { text }),
  runBotNow: (projectId: string, botId: string) => post<RunNowAnswer>(`${bot(projectId, botId)}/run-now`),
};

export const browserCalls = {
  browserRequest: (requestId: string) => get<Answer>(browserRequest(requestId)),
  approveBrowser: (requestId: string, code: string) => post(`${browserRequest(requestId)}/approve`, { code }),
  browsersConnected: () => get<Answer>('/browsers/connected'),
  browserSites: () => get<Answer>('/browsers/sites'),
  setBrowserSite: (rule: { site: string; rule: string; [field: string]: unknown }) => put('/browsers/sites', rule),
};
