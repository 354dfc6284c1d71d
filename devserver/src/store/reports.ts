// Reports: what a session hands over to its project. Posting one keeps the session's branch evidence
// as git last reported it, and finishes the session's task.
import { conflict, notFound } from '../http/errors.ts';
import { person, userById } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent, eventsOf } from './event-log.ts';
import { canOpen, projectById } from './projects.ts';
import { newId } from './secrets.ts';
import { appendSessionEvent, canOpenSession, recordOf, sessionById, sessionEventsOf, timelineOf, update } from './sessions.ts';
import { finishTaskForReport } from './tasks.ts';
import { taskByNumber } from './tasks-state.ts';
import type { Person, Session } from './types.ts';

export interface Check {
  command: string;
  result: string;
  passed: boolean;
  note?: string;
}

export interface Evidence {
  files: { path: string; added: number; removed: number }[];
  added: number;
  removed: number;
  branch: string;
}

export interface ReportRecord {
  id: string;
  project_id: string;
  title: string;
  summary: string;
  changelog: { kind: string; text: string } | null;
  checks: Check[];
  evidence: Evidence | null;
  author: Person;
  agent: string;
  task: { number: number; key: string; title: string } | null;
  session_id: string | null;
  posted_at: string;
}

export interface NewReport {
  title: string;
  summary: string;
  changelog: { kind: string; text: string } | null;
  checks: Check[];
}

export const reportsDomain = defineDomain({
  name: 'reports',
  empty: () => ({ reports: new Map<string, ReportRecord>() }),
});

const state = (core: StoreCore) => core.state(reportsDomain);

/** The branch's files as the runner last reported them, or null when it reported none. */
export function evidenceOf(core: StoreCore, session: Session): Evidence | null {
  const events = sessionEventsOf(core, session.id);
  for (let i = events.length - 1; i >= 0; i--) {
    const u = events[i].update as { type?: string; files?: unknown } | undefined;
    if (u?.type !== 'changes' || !Array.isArray(u.files)) continue;
    const files = (u.files as Record<string, unknown>[]).map((f) => ({
      path: String(f.path ?? ''),
      added: typeof f.added === 'number' ? f.added : 0,
      removed: typeof f.removed === 'number' ? f.removed : 0,
    }));
    if (files.length === 0) return null;
    return {
      files,
      added: files.reduce((n, f) => n + f.added, 0),
      removed: files.reduce((n, f) => n + f.removed, 0),
      branch: recordOf(session).branch,
    };
  }
  return null;
}

/** A posted report finishes the task it was for, through the task rules. */
function finishTask(core: StoreCore, projectId: string, userId: string, task: NonNullable<ReportRecord['task']>, reportId: string, title: string): void {
  finishTaskForReport(core, userId, projectId, task.number, reportId, title);
}

export function postReport(core: StoreCore, session: Session, userId: string, input: NewReport): ReportRecord {
  const record = recordOf(session);
  if (record.reported) throw conflict('Its report was posted already.', 'posted');
  const report: ReportRecord = {
    id: newId('rep'),
    project_id: session.project_id,
    title: input.title,
    summary: input.summary,
    changelog: input.changelog,
    checks: input.checks,
    evidence: evidenceOf(core, session),
    author: person(core, userId),
    agent: record.agent,
    task: record.task,
    session_id: session.id,
    posted_at: core.now(),
  };
  state(core).reports.set(report.id, report);
  update(core, session.id, { reported: true });
  appendSessionEvent(core, session.id, { update: { type: 'report_posted', report_id: report.id, title: report.title } });
  appendEvent(core, session.project_id, 'report.posted', userId, {
    report_id: report.id,
    title: report.title,
    task_number: report.task?.number ?? null,
    session_id: session.id,
    changelog: report.changelog,
  });
  if (report.task) finishTask(core, session.project_id, userId, report.task, report.id, report.title);
  return report;
}

/** A report made whole elsewhere (the demo seed). */
export function insertReport(core: StoreCore, report: ReportRecord): void {
  state(core).reports.set(report.id, report);
}

export function reportById(core: StoreCore, reportId: string): ReportRecord | undefined {
  return state(core).reports.get(reportId);
}

/** What the change on the report's branch came to: merged, thrown away or still open. */
function changeOf(core: StoreCore, report: ReportRecord) {
  const session = report.session_id ? sessionById(core, report.session_id) : undefined;
  if (!session) return null;
  const r = recordOf(session);
  return { state: r.branch_state, base: r.base, merged_commit: r.merged_commit, branch: r.branch, updated_at: r.updated_at };
}

export function reportWire(core: StoreCore, report: ReportRecord) {
  return {
    id: report.id,
    title: report.title,
    summary: report.summary,
    changelog: report.changelog,
    checks: report.checks,
    evidence: report.evidence,
    author: report.author,
    agent: report.agent,
    task: report.task,
    session_id: report.session_id,
    posted_at: report.posted_at,
    pull: null,
    change: changeOf(core, report),
  };
}

export function reportsOf(core: StoreCore, projectId: string): ReportRecord[] {
  return [...state(core).reports.values()].filter((r) => r.project_id === projectId).sort((a, b) => b.posted_at.localeCompare(a.posted_at));
}

/** The report page: the report, the session when the reader may open it, and the task's state. */
export function reportDetail(core: StoreCore, userId: string, reportId: string, memory: { id: string; text: string }[]) {
  const report = state(core).reports.get(reportId);
  const project = report ? projectById(core, report.project_id) : undefined;
  if (!report || !project || !canOpen(core, userId, project)) throw notFound('That report does not exist, or you cannot open it.');
  const session = report.session_id ? sessionById(core, report.session_id) : undefined;
  let sessionPart = null;
  if (session && canOpenSession(core, userId, session)) {
    const r = recordOf(session);
    const timeline = timelineOf(core, session.id);
    const ended = [...timeline].reverse().find((t) => t.state === 'ended' || t.state === 'idle' || t.state === 'failed');
    const usage = lastUsage(core, session.id);
    sessionPart = {
      id: r.id,
      title: r.title,
      machine: r.machine?.name ?? null,
      model: null,
      started_at: r.created_at,
      done_at: ended ? new Date(ended.at).toISOString() : null,
      cost: usage,
    };
  }
  const task = report.task ? taskByNumber(core, report.project_id, report.task.number) : undefined;
  return {
    report: reportWire(core, report),
    session: sessionPart,
    task_state: task ? task.state : null,
    pull: null,
    audience: session ? recordOf(session).audience : 'project',
    github_checks: [],
    memory,
  };
}

function lastUsage(core: StoreCore, sessionId: string): { amount: number; currency: string } | null {
  const events = sessionEventsOf(core, sessionId);
  for (let i = events.length - 1; i >= 0; i--) {
    const u = events[i].update as { type?: string; cost?: { amount?: unknown; currency?: unknown } } | undefined;
    if (u?.type === 'context_usage' && u.cost && typeof u.cost.amount === 'number') return { amount: u.cost.amount, currency: String(u.cost.currency ?? 'USD') };
  }
  return null;
}

/** The demo's reports: one record for each report its log tells of, so lists and the log agree. */
export function reportsFromLog(core: StoreCore, projectId: string, summary: (title: string) => string): void {
  const project = projectById(core, projectId);
  if (!project) return;
  for (const event of eventsOf(core, projectId)) {
    if (event.kind !== 'report.posted') continue;
    const id = String(event.payload.report_id ?? '');
    if (!id || state(core).reports.has(id)) continue;
    const title = String(event.payload.title ?? 'Report');
    const number = typeof event.payload.task_number === 'number' ? event.payload.task_number : null;
    const author = event.actor ?? (userById(core, project.owner_id) ? person(core, project.owner_id) : { id: project.owner_id, display_name: 'Someone' });
    insertReport(core, {
      id,
      project_id: projectId,
      title,
      summary: summary(title),
      changelog: { kind: 'changed', text: title },
      checks: [{ command: 'npm test', result: 'passed', passed: true }],
      evidence: null,
      author,
      agent: 'claude',
      task: number !== null ? { number, key: `${project.key}-${number}`, title: taskByNumber(core, projectId, number)?.title ?? title } : null,
      session_id: null,
      posted_at: event.created_at,
    });
  }
}
