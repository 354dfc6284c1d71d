// Workspaces and members, and the project record with its event log.
import { del, get, patch, post, put, query } from './call.ts';
import type { Answer, EnvironmentSettings, EventPage, FindResult, Project, ProjectPeople, ProjectRepository, ProjectSummary, Workspace } from './types.ts';

export interface NewProject {
  name: string;
  key?: string | null;
  color: string;
  goal?: string | null;
  repository?: Pick<ProjectRepository, 'machine_id' | 'folder'> | null;
  open_to_workspace: boolean;
}

export type ProjectChanges = Partial<Pick<Project, 'name' | 'key' | 'goal' | 'color' | 'open_to_workspace'>>;

export const EVENTS_BEFORE_LIMIT = 100;
export const EVENTS_AFTER_LIMIT = 500;

export const workspaceCalls = {
  createWorkspace: (name: string) => post<Workspace>('/workspaces', { name }),
  members: (workspaceId: string) => get<Answer[]>(`/workspaces/${workspaceId}/members`),
  addMember: (workspaceId: string, email: string, role: string, project_id: string | null = null) =>
    post<Answer>(`/workspaces/${workspaceId}/members`, { email, role, project_id }),
  invites: (workspaceId: string) => get<Answer[]>(`/workspaces/${workspaceId}/invites`),
  withdrawInvite: (workspaceId: string, inviteId: string) => del(`/workspaces/${workspaceId}/invites/${inviteId}`),
  sendInviteAgain: (workspaceId: string, inviteId: string) =>
    post(`/workspaces/${workspaceId}/invites/${inviteId}/send`),
  inviteLink: (workspaceId: string, inviteId: string) =>
    post<Answer>(`/workspaces/${workspaceId}/invites/${inviteId}/link`),
  projects: (workspaceId: string) => get<Project[]>(`/workspaces/${workspaceId}/projects`),
  projectSummaries: (workspaceId: string) => get<ProjectSummary[]>(`/workspaces/${workspaceId}/project-summaries`),
  createProject: (workspaceId: string, input: NewProject) =>
    post<Project>(`/workspaces/${workspaceId}/projects`, {
      name: input.name,
      key: input.key ?? null,
      color: input.color,
      goal: input.goal ?? null,
      repository: input.repository ?? null,
      open_to_workspace: input.open_to_workspace,
    }),
  startDraft: (workspaceId: string, idea: string, name: string | null = null) =>
    post<{ project: Project }>(`/workspaces/${workspaceId}/drafts`, { idea, name }),
  find: (workspaceId: string, text: string) => get<FindResult>(`/workspaces/${workspaceId}/find${query({ q: text })}`),
  workspaceUsage: (workspaceId: string) => get<Answer>(`/workspaces/${workspaceId}/usage`),
  branchDore: (workspaceId: string, branch: string) =>
    get<Answer>(`/workspaces/${workspaceId}/branches/dore${query({ name: branch })}`),
  pullChecks: (workspaceId: string, repo: string, number: number) =>
    get<Answer>(`/workspaces/${workspaceId}/pulls/checks${query({ repo, number })}`),
};

export const projectCalls = {
  /** The page before `before`, newest first; without `before`, the newest page. */
  eventsBefore: (projectId: string, before?: number, limit: number = EVENTS_BEFORE_LIMIT) =>
    get<EventPage>(`/projects/${projectId}/events${query({ limit, before })}`),
  /** The events after `after`, oldest first. */
  eventsAfter: (projectId: string, after: number, limit: number = EVENTS_AFTER_LIMIT) =>
    get<EventPage>(`/projects/${projectId}/events${query({ after, limit })}`),
  postNote: (projectId: string, text: string) => post(`/projects/${projectId}/notes`, { text }),
  updateProject: (projectId: string, changes: ProjectChanges) => patch<Project>(`/projects/${projectId}`, changes),
  setProjectStatus: (projectId: string, status: string) => post(`/projects/${projectId}/status`, { status }),
  draft: (projectId: string) => get<Answer>(`/projects/${projectId}/draft`),
  saveDraft: (projectId: string, name: string, draft: unknown) => put(`/projects/${projectId}/draft`, { name, draft }),
  deleteDraft: (projectId: string) => del(`/projects/${projectId}/draft`),
  createFromDraft: (
    projectId: string,
    repository: Pick<ProjectRepository, 'machine_id' | 'folder'> | null,
    open_to_workspace: boolean,
  ) => post<Project>(`/projects/${projectId}/draft/create`, { repository, open_to_workspace }),
  projectPeople: (projectId: string) => get<ProjectPeople>(`/projects/${projectId}/people`),
  /** `role` is "admin", another role, or null. */
  addProjectPerson: (projectId: string, email: string, role: string | null = null) =>
    post(`/projects/${projectId}/people`, { email, role }),
  removeProjectPerson: (projectId: string, userId: string) => del(`/projects/${projectId}/people/${userId}`),
  environment: (projectId: string) => get<EnvironmentSettings>(`/projects/${projectId}/environment`),
  changeEnvironment: (projectId: string, changes: object) => patch<Answer>(`/projects/${projectId}/environment`, changes),
};

