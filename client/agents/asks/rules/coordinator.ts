// Words and choices of the coordinator's cards: tasks it made or proposes, which session gets a
// message, notes and checklists.
import { counted } from '../../../core/format/index.ts';

export interface MadeTask {
  number: number;
  key: string;
  title: string;
  session_id: string | null;
}

const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const num = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);
const objs = (v: unknown): Record<string, unknown>[] => (Array.isArray(v) ? v.filter((x): x is Record<string, unknown> => typeof x === 'object' && x !== null) : []);

export function madeTasks(v: unknown): MadeTask[] {
  return objs(v).map((t) => ({ number: num(t.number) ?? 0, key: str(t.key), title: str(t.title), session_id: str(t.session_id) || null }));
}

/** "Made <N> task(s)" plus ", started <N> session(s)" when some have sessions. */
export function madeHeading(tasks: readonly MadeTask[]): string {
  const started = tasks.filter((t) => t.session_id).length;
  return `Made ${counted(tasks.length, 'task')}${started > 0 ? `, started ${counted(started, 'session')}` : ''}`;
}

const ROW_STATES: Record<string, string> = {
  starting: 'Starting',
  running: 'Working',
  waiting_on_you: 'Waiting on you',
  idle: 'Waiting for you',
  machine_offline: 'Its machine is off',
  ended: 'Ended',
  failed: 'Failed',
};

/** A made task's row: the session's state in words, or that it has none. */
export const madeRowState = (sessionState: string | null): string => (sessionState === null ? 'Ready, no session' : (ROW_STATES[sessionState] ?? sessionState));

export interface ProposedTask {
  title: string;
  note: string;
  labels: { name: string; color: string }[];
}

export function proposedTasks(card: Record<string, unknown>): ProposedTask[] {
  const labels = Array.isArray(card.labels) ? card.labels : [];
  return objs(card.tasks).map((t, i) => ({
    title: str(t.title),
    note: str(t.note),
    labels: objs(labels[i]).map((l) => ({ name: str(l.name), color: str(l.color) })),
  }));
}

/** "<N> picked", or "none made" once answered without tasks or when the session ended. */
export function proposedCount(picked: number, answered: boolean, ended: boolean): string {
  if (answered || ended) return 'none made';
  return `${picked} picked`;
}

export const makeLabel = (picked: number): string => `Make ${counted(picked, 'task')}`;

export interface WhichOption {
  session_id: string;
  title: string;
  sub: string;
}

export function whichOptions(card: Record<string, unknown>): { options: WhichOption[]; likely: number | null } {
  const options = objs(card.options).map((o) => ({ session_id: str(o.session_id), title: str(o.title), sub: str(o.sub) }));
  const likely = num(card.likely);
  return { options, likely: likely !== null && likely >= 0 && likely < options.length ? likely : null };
}

/** The foot of a `which` card. */
export function whichFoot(answer: Record<string, unknown> | null, ended: boolean): string {
  if (answer) return typeof answer.picked === 'string' && answer.picked ? 'Sent' : 'Nothing sent';
  if (ended) return 'Not answered';
  return 'Waiting on you';
}

export interface ChecklistCard {
  title: string;
  entries: { content: string; status: string; doneAt: string | null }[];
  pull: { number: number; passed: number; total: number } | null;
}

export function checklistCard(card: Record<string, unknown>): ChecklistCard {
  const doneAt = (typeof card.done_at === 'object' && card.done_at !== null ? card.done_at : {}) as Record<string, unknown>;
  const pull = typeof card.pull === 'object' && card.pull !== null ? (card.pull as Record<string, unknown>) : null;
  return {
    title: str(card.title),
    entries: objs(card.entries).map((e) => ({ content: str(e.content), status: str(e.status), doneAt: str(doneAt[str(e.content)]) || null })),
    pull: pull ? { number: num(pull.number) ?? 0, passed: num(pull.passed) ?? 0, total: num(pull.total) ?? 0 } : null,
  };
}

export const checklistCount = (c: ChecklistCard): string => `${c.entries.filter((e) => e.status === 'completed').length} of ${c.entries.length}`;
