// Reports, decisions, memory and the project record; secrets and service hooks.
import { del, enc, get, patch, post, put, query, type Call } from './call.ts';
import type { Answer, Changelog, ExportFile, Loaded } from './types.ts';

export interface NewReport {
  title: string;
  summary: string;
  changelog?: { kind: string; text: string } | null;
  checks: unknown[];
}

export interface NewMemory {
  text: string;
  bot_id?: string | null;
  personal?: boolean;
}

const session = (sessionId: string): string => `/sessions/${sessionId}`;
// Secret names are chosen by people and are encoded into one segment.
const secret = (projectId: string, environment: string, name: string): string =>
  `/projects/${projectId}/secrets/${environment}/${enc(name)}`;

export const recordCalls = {
  reports: (projectId: string) => get<Loaded>(`/projects/${projectId}/reports`),
  report: (reportId: string) => get<Answer>(`/reports/${reportId}`),
  postReport: (sessionId: string, input: NewReport) =>
    post(`${session(sessionId)}/report`, {
      title: input.title,
      summary: input.summary,
      changelog: input.changelog ?? null,
      checks: input.checks,
    }),
  declineProposal: (sessionId: string, proposal_id: string) =>
    post(`${session(sessionId)}/decisions/decline`, { proposal_id }),
  keepDecision: (sessionId: string, text: string, proposal_id: string) =>
    post(`${session(sessionId)}/decisions`, { text, proposal_id }),
  sendMemory: (sessionId: string, text: string, proposal_id: string) =>
    post(`${session(sessionId)}/memory`, { text, proposal_id }),
  decisions: (projectId: string) => get<Loaded>(`/projects/${projectId}/decisions`),
  recordDecision: (projectId: string, text: string, task_number: number | null = null) =>
    post(`/projects/${projectId}/decisions`, { text, task_number }),
  memory: (projectId: string) => get<Loaded>(`/projects/${projectId}/memory`),
  writeMemory: (projectId: string, input: NewMemory) =>
    post(`/projects/${projectId}/memory`, {
      text: input.text,
      bot_id: input.bot_id ?? null,
      personal: input.personal ?? false,
    }),
  editMemory: (projectId: string, memoryId: string, text: string) =>
    patch(`/projects/${projectId}/memory/${memoryId}`, { text }),
  reviewMemory: (projectId: string, memoryId: string, verdict: 'accept' | 'dismiss') =>
    post(`/projects/${projectId}/memory/${memoryId}/${verdict}`),
  instructions: (projectId: string) => get<Loaded>(`/projects/${projectId}/instructions`),
  setInstructions: (projectId: string, text: string) => put(`/projects/${projectId}/instructions`, { text }),
  agentContext: (projectId: string) => get<Answer>(`/projects/${projectId}/context`),
  changelog: (projectId: string) => get<Changelog>(`/projects/${projectId}/changelog`),
  editChangelog: (projectId: string, entryId: string, kind: string, text: string) =>
    patch(`/projects/${projectId}/changelog/${entryId}`, { kind, text }),
  publishChangelog: (projectId: string, name: string) =>
    post(`/projects/${projectId}/changelog/publish`, { name }),
  searchRecord: (projectId: string, text: string) =>
    get<Answer>(`/projects/${projectId}/record/search${query({ q: text })}`),
  recordCounts: (projectId: string, from?: string) =>
    get<Answer>(`/projects/${projectId}/record/counts${query({ from })}`),
  /** Downloads the record: the part names joined by ",", the format, and "from" only when given. */
  exportRecord: (projectId: string, parts: readonly string[], format: string, from?: string): Call<ExportFile> => ({
    verb: 'GET',
    path:
      `/projects/${projectId}/record/export?parts=${parts.map(enc).join(',')}&format=${enc(format)}` +
      (from === undefined ? '' : `&from=${enc(from)}`),
    transport: 'export',
  }),
};

export const secretCalls = {
  secrets: (projectId: string) => get<Loaded>(`/projects/${projectId}/secrets`),
  setSecret: (projectId: string, environment: string, name: string, value: string) =>
    put(secret(projectId, environment, name), { value }),
  deleteSecret: (projectId: string, environment: string, name: string) => del(secret(projectId, environment, name)),
  importSecrets: (projectId: string, environment: string, text: string) =>
    post<Answer>(`/projects/${projectId}/secrets/import`, { environment, text }),
  setProdLock: (projectId: string, lock: 'off' | 'chosen' | 'all', passkey: unknown) =>
    put(`/projects/${projectId}/secrets/lock`, { lock, passkey }),
  lockSecret: (projectId: string, name: string, locked: boolean, passkey: unknown) =>
    put(`${secret(projectId, 'prod', name)}/lock`, { locked, passkey }),
  approveSecrets: (requestId: string, passkey: unknown) => post(`/secret-requests/${requestId}/approve`, { passkey }),
  closeSecretRequest: (requestId: string) => post(`/secret-requests/${requestId}/close`),
  githubHooks: (workspaceId: string) => get<Answer>(`/workspaces/${workspaceId}/github-hooks`),
  githubHook: (projectId: string) => get<Answer>(`/projects/${projectId}/github-hook`),
  setUpGithubHook: (projectId: string) => post<Answer>(`/projects/${projectId}/github-hook`),
  githubHookDetails: (projectId: string) => get<Loaded>(`/projects/${projectId}/github-hook/details`),
  removeGithubHook: (projectId: string) => del(`/projects/${projectId}/github-hook`),
  serviceHooks: (projectId: string) => get<Loaded>(`/projects/${projectId}/services`),
  setUpServiceHook: (projectId: string, service: string) => post<Answer>(`/projects/${projectId}/services/${service}`),
  setServiceSecret: (projectId: string, service: string, secretText: string) =>
    put(`/projects/${projectId}/services/${service}/secret`, { secret: secretText }),
  removeServiceHook: (projectId: string, service: string) => del(`/projects/${projectId}/services/${service}`),
};
