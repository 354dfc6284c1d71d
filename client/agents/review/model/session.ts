// What the review reads of a session record and of its events.
type Loose = Record<string, unknown>;

export interface ReviewSession {
  id: string;
  title: string;
  state: string;
  owner: { id: string; display_name: string };
  agent: string;
  agent_name: string | null;
  machine: { id: string; name: string; online: boolean } | null;
  folder: string;
  branch: string;
  base: string | null;
  branch_state: 'open' | 'merged' | 'discarded';
  merged_commit: string | null;
  task: { number: number; key: string; title: string } | null;
  continued_in: string | null;
}

const str = (v: unknown, or = ''): string => (typeof v === 'string' ? v : or);

export function readSession(v: unknown): ReviewSession {
  const s = (v ?? {}) as Loose;
  const owner = (s.owner ?? {}) as Loose;
  const machine = s.machine as Loose | null;
  const task = s.task as Loose | null;
  const branchState = s.branch_state === 'merged' || s.branch_state === 'discarded' ? s.branch_state : 'open';
  return {
    id: str(s.id),
    title: str(s.title),
    state: str(s.state, 'idle'),
    owner: { id: str(owner.id), display_name: str(owner.display_name) },
    agent: str(s.agent),
    agent_name: typeof s.agent_name === 'string' ? s.agent_name : null,
    machine: machine && typeof machine === 'object' ? { id: str(machine.id), name: str(machine.name), online: machine.online === true } : null,
    folder: str(s.folder),
    branch: str(s.branch),
    base: typeof s.base === 'string' && s.base ? s.base : null,
    branch_state: branchState,
    merged_commit: typeof s.merged_commit === 'string' ? s.merged_commit : null,
    task: task && typeof task === 'object' && typeof task.key === 'string' ? { number: Number(task.number), key: task.key, title: str(task.title) } : null,
    continued_in: typeof s.continued_in === 'string' ? s.continued_in : null,
  };
}

export const ACTIVE_STATES = new Set(['starting', 'running', 'waiting_on_you']);
export const isLive = (state: string): boolean => state !== 'ended' && state !== 'failed';

export interface CheckResult {
  command: string;
  result: string;
  passed: boolean;
}

/** What the review follows in a session's events: the last changes, the last review change, and report drafts with checks. */
export interface ReviewEvents {
  patch: string | null;
  reviewSeq: number;
  /** Drafts that carry checks, oldest first, with when they came. */
  drafts: { at: string; checks: CheckResult[] }[];
}

export const noEvents = (): ReviewEvents => ({ patch: null, reviewSeq: 0, drafts: [] });

function readChecks(v: unknown): CheckResult[] {
  return (Array.isArray(v) ? v : []).flatMap((c) => {
    const x = (c ?? {}) as Loose;
    return typeof x.command === 'string' ? [{ command: x.command, result: str(x.result), passed: x.passed === true }] : [];
  });
}

/** Folds one event in; gives the same object when nothing the review shows changed. */
export function foldEvent(state: ReviewEvents, event: { seq: number; created_at?: unknown; update?: unknown }): ReviewEvents {
  const u = (event.update ?? {}) as Loose;
  switch (u.type) {
    case 'changes':
      return { ...state, patch: typeof u.patch === 'string' ? u.patch : '' };
    case 'review_changed':
      return event.seq > state.reviewSeq ? { ...state, reviewSeq: event.seq } : state;
    case 'report_draft': {
      const checks = readChecks(u.checks);
      return checks.length ? { ...state, drafts: [...state.drafts, { at: str(event.created_at), checks }] } : state;
    }
    default:
      return state;
  }
}

/** "Tests", "Lint", "Types", "Build" or the command, a blank and the result. */
export function checkLabel(check: CheckResult): string {
  const c = check.command.toLowerCase();
  const has = (...words: string[]) => words.some((w) => c.includes(w));
  const label = has('test', 'jest', 'vitest', 'pytest', 'cargo t')
    ? 'Tests'
    : has('lint', 'clippy', 'eslint')
      ? 'Lint'
      : has('tsc', 'typecheck', 'type-check')
        ? 'Types'
        : has('build')
          ? 'Build'
          : check.command;
  return `${label} ${check.result}`;
}

/** The checks of the latest draft made after `after` and up to `until` (ISO times), or none. */
export function checksBetween(drafts: ReviewEvents['drafts'], after: string, until: string): CheckResult[] {
  for (let i = drafts.length - 1; i >= 0; i--) if (drafts[i].at > after && drafts[i].at <= until) return drafts[i].checks;
  return [];
}
