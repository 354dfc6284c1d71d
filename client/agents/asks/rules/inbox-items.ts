// Inbox items of asks, parsed from the inbox's loose answer, and what a session's events say about
// a permission request: the step it belongs to and the agent's last steps before it.
import type { AskOption, FileDiff, FoldState, Step } from '../../sessions/fold/index.ts';
import { stepTarget, stepVerb } from '../../sessions/fold/index.ts';
import type { DoneStep, FileStepKind } from './permission.ts';

type Loose = Record<string, unknown>;
const obj = (v: unknown): Loose | null => (typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Loose) : null);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const optStr = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);
const nameOf = (v: unknown): string | null => optStr(v) ?? optStr(obj(v)?.name) ?? optStr(obj(v)?.key);

export interface PermissionItem {
  sessionId: string;
  requestId: string;
  options: AskOption[];
  title: string;
  sessionTitle: string;
  task: string | null;
  project: string | null;
  environment: string | null;
  agent: string | null;
  machine: string | null;
  askedAt: string;
  answer: string | null;
  allowed: boolean | null;
}

export function parsePermissionItem(v: unknown): PermissionItem | null {
  const i = obj(v);
  if (!i || typeof i.session_id !== 'string' || typeof i.request_id !== 'string') return null;
  const options = (Array.isArray(i.options) ? i.options : []).flatMap((o): AskOption[] => {
    const x = obj(o);
    return x && typeof x.id === 'string' ? [{ id: x.id, name: str(x.name), kind: str(x.kind) }] : [];
  });
  return {
    sessionId: i.session_id,
    requestId: i.request_id,
    options,
    title: str(i.title).replace(/`/g, ''),
    sessionTitle: str(i.session_title),
    task: nameOf(i.task),
    project: nameOf(i.project),
    environment: optStr(i.environment),
    agent: nameOf(i.agent),
    machine: nameOf(i.machine),
    askedAt: str(i.asked_at),
    answer: optStr(i.answer),
    allowed: typeof i.allowed === 'boolean' ? i.allowed : null,
  };
}

export interface SecretItem {
  id: string;
  sessionId: string;
  sessionTitle: string | null;
  environment: string;
  names: string[];
  every: boolean;
  command: string;
  owner: { id: string; display_name: string } | null;
  machine: string | null;
  agent: string | null;
  task: string | null;
  project: string | null;
  state: string;
  mayApprove: boolean;
}

export function parseSecretItem(v: unknown): SecretItem | null {
  const i = obj(v);
  const r = obj(i?.request) ?? i;
  if (!i || !r) return null;
  const id = optStr(r.id) ?? optStr(r.request_id);
  if (!id) return null;
  const owner = obj(r.owner);
  return {
    id,
    sessionId: str(r.session_id),
    sessionTitle: optStr(r.session_title),
    environment: str(r.environment) || 'prod',
    names: (Array.isArray(r.names) ? r.names : []).filter((n): n is string => typeof n === 'string'),
    every: r.every === true,
    command: str(r.command),
    owner: owner ? { id: str(owner.id), display_name: str(owner.display_name) } : null,
    machine: nameOf(r.machine),
    agent: nameOf(r.agent),
    task: nameOf(r.task),
    project: nameOf(i.project) ?? nameOf(r.project),
    state: str(r.state) || 'asking',
    mayApprove: (i.may_approve ?? r.may_approve) === true,
  };
}

export interface AskContext {
  fileKind: FileStepKind;
  fileName: string | null;
  diffs: FileDiff[];
  lastSteps: DoneStep[];
}

const TOOL_STEPS = 6;

/** The request's step, and the last two completed steps among the six tool steps before it. */
export function askContext(fold: FoldState, requestId: string): AskContext {
  const steps: Step[] = [];
  for (const item of fold.items) {
    if (item.type !== 'agent') continue;
    for (const part of item.parts) if (part.kind === 'steps') steps.push(...part.steps.filter((s) => s.kind !== 'think'));
  }
  const at = steps.findIndex((s) => s.ask?.requestId === requestId);
  const step = at >= 0 ? steps[at] : null;
  const before = (at >= 0 ? steps.slice(Math.max(0, at - TOOL_STEPS), at) : steps.slice(-TOOL_STEPS)).filter((s) => s.status === 'completed');
  const fileKind: FileStepKind = step?.kind === 'edit' ? 'edit' : step?.kind === 'delete' ? 'delete' : null;
  const path = step ? (step.locations[0]?.path ?? step.diffs[0]?.path ?? step.ask?.diffs[0]?.path ?? null) : null;
  return {
    fileKind,
    fileName: path ? (path.replace(/^file:\/\//, '').split('/').pop() ?? path) : null,
    diffs: step?.ask?.diffs.length ? step.ask.diffs : (step?.diffs ?? []),
    lastSteps: before.slice(-2).map((s) => {
      const target = stepTarget(s).text;
      return { verb: target ? stepVerb(s) : null, target: target || null, title: s.title };
    }),
  };
}
