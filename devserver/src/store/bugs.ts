// Bug reports sent from the browser extension: a task of kind bug with what was captured on the page,
// and pages linked to tasks.
import { badRequest, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { newId } from './secrets.ts';
import { createTask, keyOf, type TaskRecord } from './tasks.ts';
import { taskByNumber } from './tasks-state.ts';
import type { Project } from './types.ts';

export const RECORDING_MAX = 12 * 1024 * 1024;
const LIST_MAX = 2000;
const TEXT_MAX = 20_000;

export interface Step {
  at: number;
  kind: string;
  what: string;
}
export interface ConsoleLine {
  at: number;
  level: string;
  text: string;
}
export interface Call {
  at: number;
  method: string;
  url: string;
  status: number | null;
  ms: number | null;
  failed: boolean;
  sent: string | null;
  came_back: string | null;
}

export interface BugRecord {
  project_id: string;
  task_number: number;
  page_url: string;
  browser: string | null;
  what_happened: string;
  steps: Step[];
  console: ConsoleLine[];
  network: Call[];
  masked: number;
  recording: Uint8Array | null;
  recording_seconds: number | null;
  total_seconds: number | null;
  reported_by: string;
  created_at: string;
  while_task: number | null;
}

export interface PageLink {
  id: string;
  project_id: string;
  url: string;
  task_number: number;
  note: string | null;
  created_by: string;
  created_at: string;
}

export const bugsDomain = defineDomain({
  name: 'bugs',
  /** Reports by "<project id>:<task number>". */
  empty: () => ({ reports: new Map<string, BugRecord>(), links: [] as PageLink[] }),
});

const state = (core: StoreCore) => core.state(bugsDomain);
const keyFor = (projectId: string, number: number) => `${projectId}:${number}`;

export function bugReportOf(core: StoreCore, projectId: string, number: number): BugRecord {
  const report = state(core).reports.get(keyFor(projectId, number));
  if (!report) throw notFound('This task has no bug report.');
  return report;
}

export function bugWire(core: StoreCore, project: Project, r: BugRecord) {
  const tested = r.while_task === null ? undefined : taskByNumber(core, project.id, r.while_task);
  return {
    page_url: r.page_url,
    browser: r.browser,
    what_happened: r.what_happened,
    steps: r.steps,
    console: r.console,
    network: r.network,
    masked: r.masked,
    has_recording: r.recording !== null,
    recording_seconds: r.recording_seconds,
    total_seconds: r.total_seconds,
    reported_by: person(core, r.reported_by),
    created_at: r.created_at,
    while_task: tested ? { number: tested.number, key: keyOf(project, tested.number), title: tested.title } : null,
  };
}

// Reading what the extension sends: every list bounded, every field of its type.

const obj = (v: unknown, label: string): Record<string, unknown> => {
  if (typeof v !== 'object' || v === null || Array.isArray(v)) throw badRequest(`${label} must be a JSON object.`);
  return v as Record<string, unknown>;
};
const str = (v: unknown, label: string, max = TEXT_MAX): string => {
  if (typeof v !== 'string') throw badRequest(`${label} must be text.`);
  return v.length > max ? v.slice(0, max) : v;
};
const num = (v: unknown, label: string): number => {
  if (typeof v !== 'number' || !Number.isFinite(v) || v < 0) throw badRequest(`${label} must be a number of seconds.`);
  return v;
};
const orNull = <T>(v: unknown, read: (v: unknown) => T): T | null => (v === undefined || v === null ? null : read(v));
function items<T>(v: unknown, label: string, read: (item: Record<string, unknown>, label: string) => T): T[] {
  if (v === undefined || v === null) return [];
  if (!Array.isArray(v)) throw badRequest(`${label} must be a list.`);
  if (v.length > LIST_MAX) throw badRequest(`${label} has more than ${LIST_MAX} entries.`);
  return v.map((item, i) => read(obj(item, `${label} (entry ${i + 1})`), `${label} (entry ${i + 1})`));
}

export function pageUrl(v: unknown): string {
  const raw = str(v, 'The page', 4000).trim();
  let url: URL;
  try {
    url = new URL(raw);
  } catch {
    throw badRequest('The page must be a web address.');
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') throw badRequest('The page must be an http or https address.');
  return url.toString();
}

export interface NewBug {
  title: string | null;
  page_url: string;
  browser: string | null;
  what_happened: string;
  steps: Step[];
  console: ConsoleLine[];
  network: Call[];
  masked: number;
  recording: Uint8Array | null;
  recording_seconds: number | null;
  total_seconds: number | null;
  while_task: number | null;
}

export function readBug(value: unknown): NewBug {
  const b = obj(value, 'The report');
  const recording = orNull(b.recording, (v) => {
    const data = str(v, 'The recording', RECORDING_MAX * 2);
    if (!/^[A-Za-z0-9+/]*={0,2}$/.test(data)) throw badRequest('The recording must be base64.');
    const bytes = new Uint8Array(Buffer.from(data, 'base64'));
    if (bytes.byteLength > RECORDING_MAX) throw badRequest('The recording is too long to keep.');
    if (!isWebm(bytes)) throw badRequest('The recording must be a WebM video.');
    return bytes;
  });
  return {
    title: orNull(b.title, (v) => str(v, 'The title', 2000)),
    page_url: pageUrl(b.page_url),
    browser: orNull(b.browser, (v) => str(v, 'The browser', 500)),
    what_happened: orNull(b.what_happened, (v) => str(v, 'What happened', 8000)) ?? '',
    steps: items(b.steps, 'The steps', (s, l) => ({ at: num(s.at, `${l}'s time`), kind: str(s.kind, `${l}'s kind`, 40), what: str(s.what, `${l}'s text`, 2000) })),
    console: items(b.console, 'The console', (s, l) => ({ at: num(s.at, `${l}'s time`), level: str(s.level, `${l}'s level`, 20), text: str(s.text, `${l}'s text`) })),
    network: items(b.network, 'The calls', (s, l) => ({
      at: num(s.at, `${l}'s time`),
      method: str(s.method, `${l}'s method`, 20).toUpperCase(),
      url: str(s.url, `${l}'s address`, 4000),
      status: orNull(s.status, (v) => Math.round(num(v, `${l}'s status`))),
      ms: orNull(s.ms, (v) => Math.round(num(v, `${l}'s time taken`))),
      failed: s.failed === true,
      // Bodies are kept only for calls that failed.
      sent: s.failed === true ? orNull(s.sent, (v) => str(v, `${l}'s body`)) : null,
      came_back: s.failed === true ? orNull(s.came_back, (v) => str(v, `${l}'s answer`)) : null,
    })),
    masked: b.masked === undefined || b.masked === null ? 0 : Math.round(num(b.masked, 'The masked count')),
    recording,
    recording_seconds: orNull(b.recording_seconds, (v) => num(v, 'The recording length')),
    total_seconds: orNull(b.total_seconds, (v) => num(v, 'The test length')),
    while_task: orNull(b.while_task, (v) => {
      if (typeof v !== 'number' || !Number.isSafeInteger(v) || v < 1) throw badRequest('The tested task must be a task number.');
      return v;
    }),
  };
}

/** WebM files start with the EBML header. */
export const isWebm = (b: Uint8Array): boolean => b.length > 4 && b[0] === 0x1a && b[1] === 0x45 && b[2] === 0xdf && b[3] === 0xa3;

function defaultTitle(url: string): string {
  const u = new URL(url);
  return `Bug on ${u.host}${u.pathname === '/' ? '' : u.pathname}`.slice(0, 200);
}

/** Makes a task of kind bug and keeps the report with it. */
export function reportBug(core: StoreCore, userId: string, project: Project, bug: NewBug, at?: string): { task: TaskRecord; report: BugRecord } {
  if (bug.while_task !== null && !taskByNumber(core, project.id, bug.while_task)) {
    throw badRequest(`${keyOf(project, bug.while_task)} is not a task of ${project.name}.`);
  }
  if (bug.recording && bug.recording_seconds === null) throw badRequest('Say how long the recording is.');
  const title = bug.title?.trim() || defaultTitle(bug.page_url);
  const task = createTask(
    core,
    userId,
    project,
    { title, description: bug.what_happened.trim() || null, assignee_id: null, needs: [], labels: [], due_on: null, kind: 'bug', files: [], told: { page_url: bug.page_url } },
    at,
  );
  const report: BugRecord = { project_id: project.id, task_number: task.number, reported_by: userId, created_at: at ?? core.now(), ...bug };
  delete (report as Partial<NewBug>).title;
  state(core).reports.set(keyFor(project.id, task.number), report);
  return { task, report };
}

/** Same page: same origin and path, whatever the query or fragment. */
function samePage(a: string, b: string): boolean {
  try {
    const x = new URL(a);
    const y = new URL(b);
    return x.origin === y.origin && x.pathname.replace(/\/+$/, '') === y.pathname.replace(/\/+$/, '');
  } catch {
    return false;
  }
}

export function bugsOnPage(core: StoreCore, project: Project, page: string) {
  const url = pageUrl(page);
  return [...state(core).reports.values()]
    .filter((r) => r.project_id === project.id && samePage(r.page_url, url))
    .flatMap((r) => {
      const task = taskByNumber(core, project.id, r.task_number);
      return task ? [{ number: task.number, key: keyOf(project, task.number), title: task.title, state: task.state, page_url: r.page_url, created_at: r.created_at }] : [];
    });
}

export function linkPage(core: StoreCore, userId: string, project: Project, url: string, number: number, note: string | null): PageLink {
  if (!taskByNumber(core, project.id, number)) throw badRequest(`${keyOf(project, number)} is not a task of ${project.name}.`);
  const page = pageUrl(url);
  const existing = state(core).links.find((l) => l.project_id === project.id && l.task_number === number && samePage(l.url, page));
  if (existing) return existing;
  const link: PageLink = { id: newId('pl'), project_id: project.id, url: page, task_number: number, note, created_by: userId, created_at: core.now() };
  state(core).links.push(link);
  return link;
}

export function linkWire(core: StoreCore, project: Project, l: PageLink) {
  const task = taskByNumber(core, project.id, l.task_number);
  return {
    id: l.id,
    url: l.url,
    note: l.note,
    task: task ? { number: task.number, key: keyOf(project, task.number), title: task.title, state: task.state } : null,
    created_by: person(core, l.created_by),
    created_at: l.created_at,
  };
}

export function pageLinks(core: StoreCore, project: Project, url: string) {
  const page = pageUrl(url);
  return {
    links: state(core).links.filter((l) => l.project_id === project.id && samePage(l.url, page)).map((l) => linkWire(core, project, l)),
    bugs: bugsOnPage(core, project, page),
  };
}
