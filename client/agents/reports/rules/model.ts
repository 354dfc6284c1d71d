// Reports as the client reads them, parsed from the server's loose answers.

export interface ReportCheck {
  command: string;
  result: string;
  passed: boolean;
  note: string | null;
}

export interface ReportFile {
  path: string;
  added: number;
  removed: number;
}

export interface Evidence {
  files: ReportFile[];
  added: number;
  removed: number;
  branch: string;
}

export interface ReportPull {
  number: number;
  url: string;
  state: string;
  review: string;
  merged_by: string | null;
  fixed_checks: number;
  fixed_reviews: number;
  fixed_conflicts: number;
}

export interface ReportChange {
  state: string;
  base: string | null;
  merged_commit: string | null;
  branch: string;
  updated_at: string;
}

export interface Report {
  id: string;
  title: string;
  summary: string;
  changelog: { kind: string; text: string } | null;
  checks: ReportCheck[];
  evidence: Evidence | null;
  author: { id: string; display_name: string };
  agent: string;
  task: { number: number; key: string; title: string } | null;
  sessionId: string | null;
  postedAt: string;
  pull: ReportPull | null;
  change: ReportChange | null;
}

export interface ReportDetail {
  report: Report;
  session: { id: string; title: string; machine: string | null; model: string | null; startedAt: string; doneAt: string | null; cost: { amount: number; currency: string } | null } | null;
  taskState: string | null;
  pull: number | null;
  audience: string;
  githubChecks: { name: string; status: string; conclusion: string | null }[];
  memory: { id: string; text: string }[];
}

type Loose = Record<string, unknown>;
const obj = (v: unknown): Loose | null => (typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Loose) : null);
const str = (v: unknown, fallback = ''): string => (typeof v === 'string' ? v : fallback);
const optStr = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const objs = (v: unknown): Loose[] => (Array.isArray(v) ? v.flatMap((x): Loose[] => { const o = obj(x); return o ? [o] : []; }) : []);

export function parseChecks(v: unknown): ReportCheck[] {
  return objs(v).map((c) => ({ command: str(c.command), result: str(c.result), passed: c.passed === true, note: optStr(c.note) }));
}

function parseEvidence(v: unknown): Evidence | null {
  const e = obj(v);
  if (!e) return null;
  return { files: objs(e.files).map((f) => ({ path: str(f.path), added: num(f.added), removed: num(f.removed) })), added: num(e.added), removed: num(e.removed), branch: str(e.branch) };
}

function parsePull(v: unknown): ReportPull | null {
  const p = obj(v);
  if (!p || typeof p.number !== 'number') return null;
  const mergedBy = obj(p.merged_by);
  return {
    number: p.number,
    url: str(p.url),
    state: str(p.state, 'open'),
    review: str(p.review),
    merged_by: mergedBy ? str(mergedBy.display_name) : optStr(p.merged_by),
    fixed_checks: num(p.fixed_checks),
    fixed_reviews: num(p.fixed_reviews),
    fixed_conflicts: num(p.fixed_conflicts),
  };
}

export function parseReport(v: unknown): Report | null {
  const r = obj(v);
  if (!r || typeof r.id !== 'string') return null;
  const changelog = obj(r.changelog);
  const task = obj(r.task);
  const author = obj(r.author);
  const change = obj(r.change);
  return {
    id: r.id,
    title: str(r.title),
    summary: str(r.summary),
    changelog: changelog ? { kind: str(changelog.kind, 'changed'), text: str(changelog.text) } : null,
    checks: parseChecks(r.checks),
    evidence: parseEvidence(r.evidence),
    author: { id: str(author?.id), display_name: str(author?.display_name) },
    agent: str(r.agent),
    task: task && typeof task.number === 'number' ? { number: task.number, key: str(task.key), title: str(task.title) } : null,
    sessionId: optStr(r.session_id),
    postedAt: str(r.posted_at),
    pull: parsePull(r.pull),
    change: change ? { state: str(change.state, 'open'), base: optStr(change.base), merged_commit: optStr(change.merged_commit), branch: str(change.branch), updated_at: str(change.updated_at) } : null,
  };
}

export function parseReports(answer: unknown): Report[] {
  return objs(obj(answer)?.reports).flatMap((r) => parseReport(r) ?? []);
}

export function parseReportDetail(answer: unknown): ReportDetail | null {
  const a = obj(answer);
  const report = parseReport(a?.report);
  if (!a || !report) return null;
  const s = obj(a.session);
  const cost = obj(s?.cost);
  return {
    report,
    session: s
      ? {
          id: str(s.id),
          title: str(s.title),
          machine: optStr(s.machine),
          model: optStr(s.model),
          startedAt: str(s.started_at),
          doneAt: optStr(s.done_at),
          cost: cost && typeof cost.amount === 'number' ? { amount: cost.amount, currency: str(cost.currency, 'USD') } : null,
        }
      : null,
    taskState: optStr(a.task_state),
    pull: typeof a.pull === 'number' ? a.pull : typeof obj(a.pull)?.number === 'number' ? (obj(a.pull)!.number as number) : null,
    audience: str(a.audience, 'project'),
    githubChecks: objs(a.github_checks).map((c) => ({ name: str(c.name), status: str(c.status), conclusion: optStr(c.conclusion) })),
    memory: objs(a.memory).map((m) => ({ id: str(m.id), text: str(m.text) })),
  };
}
