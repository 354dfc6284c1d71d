import { defaultSettingsPage, type ProjectTab, type SettingsPage } from './route';

// Every address in the client is made here. Slugs and keys are encoded; ids after the tab are not.

const enc = encodeURIComponent;
const ws = (slug: string) => `/w/${enc(slug)}`;
const project = (slug: string, key: string, tab: ProjectTab = 'home') => `${ws(slug)}/p/${enc(key)}/${tab}`;
const projectSettings = (slug: string, page: SettingsPage, key: string) => `${ws(slug)}/settings/${page}/${enc(key)}`;

export const routes = {
  auth: () => '/sign-in',
  workspace: (slug: string) => ws(slug),
  projects: (slug: string) => `${ws(slug)}/projects`,
  /** The first run at a step: "machine", "agent", "people", "project" or "ready". */
  setup: (slug: string, step: string) => `${ws(slug)}?setup=${encodeURIComponent(step)}`,
  inbox: (slug: string, projectKey?: string) => `${ws(slug)}/inbox${projectKey ? `/${enc(projectKey)}` : ''}`,
  settings: (slug: string, page: SettingsPage = defaultSettingsPage) => `${ws(slug)}/settings/${page}`,
  projectSettings,
  secrets: (slug: string, key: string) => projectSettings(slug, 'secrets', key),
  general: (slug: string, key: string) => projectSettings(slug, 'general', key),
  environment: (slug: string, key: string) => projectSettings(slug, 'environment', key),
  project,
  task: (slug: string, key: string, number: number | string) => `${project(slug, key, 'tasks')}/${number}`,
  report: (slug: string, key: string, reportId: string) => `${project(slug, key, 'tasks')}/reports/${reportId}`,
  reference: (slug: string, key: string, id: string) => `${project(slug, key, 'canvas')}/${id}`,
  thread: (slug: string, key: string, threadId: string) => `${project(slug, key, 'discuss')}/${threadId}`,
  mentions: (slug: string, key: string, threadId?: string) =>
    `${project(slug, key, 'discuss')}/mentions${threadId ? `/${threadId}` : ''}`,
  session: (slug: string, key: string, sessionId: string) => `${project(slug, key, 'sessions')}/${sessionId}`,
  sessionReview: (slug: string, key: string, sessionId: string) => `${project(slug, key, 'sessions')}/${sessionId}/review`,
  newSession: (slug: string, key: string) => `${project(slug, key, 'sessions')}/new`,
  bot: (slug: string, key: string, botId: string) => `${project(slug, key, 'bots')}/${botId}`,
  botTalk: (slug: string, key: string, botId: string) => `${project(slug, key, 'bots')}/${botId}/talk`,
  newBot: (slug: string, key: string) => `${project(slug, key, 'bots')}/new`,
  person: (slug: string, key: string, userId: string) => `${project(slug, key, 'people')}/${userId}`,
  view: (slug: string, key: string, tab: ProjectTab, item: string) => `${project(slug, key, tab)}/${item}`,
};
