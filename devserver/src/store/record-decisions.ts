// The project's decisions: what the team settled, so agents stop reopening it. Saved from a
// session's proposal, recorded from a Discuss thread, or written by hand; every agent is told them.
import { badRequest } from '../http/errors.ts';
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { eventsOf } from './event-log.ts';
import { recordEvent } from './record-log.ts';
import { newId } from './secrets.ts';
import { taskByNumber } from './tasks-state.ts';
import type { Person, Project } from './types.ts';

export const DECISION_MAX = 2000;

export type DecisionSource = 'session' | 'thread' | 'hand';

export interface DecisionRecord {
  id: string;
  project_id: string;
  text: string;
  source: DecisionSource;
  made_by: Person | null;
  task: { key: string; number: number; title: string } | null;
  session_id: string | null;
  thread_id: string | null;
  created_at: string;
}

export interface NewDecision {
  text: string;
  task_number: number | null;
  source: DecisionSource;
  session_id?: string | null;
  thread_id?: string | null;
  /** When the seed writes the past. */
  at?: string;
  /** More for the event's payload (where it came from). */
  extra?: Record<string, unknown>;
}

export const recordDecisionsDomain = defineDomain({
  name: 'record-decisions',
  /** By project id, oldest first. */
  empty: () => ({ decisions: new Map<string, DecisionRecord[]>() }),
});

const listOf = (core: StoreCore, projectId: string): DecisionRecord[] => {
  const all = core.state(recordDecisionsDomain).decisions;
  let list = all.get(projectId);
  if (!list) {
    list = [];
    all.set(projectId, list);
  }
  return list;
};

function taskFor(core: StoreCore, project: Project, number: number | null): DecisionRecord['task'] {
  if (number === null) return null;
  const task = taskByNumber(core, project.id, number);
  if (!task) throw badRequest(`${project.key}-${number} is not a task of ${project.name}.`);
  return { key: `${project.key}-${number}`, number, title: task.title };
}

/** Checks everything first, then keeps the decision and tells the project. */
export function recordDecision(core: StoreCore, project: Project, userId: string | null, input: NewDecision): DecisionRecord {
  const text = input.text.trim().slice(0, DECISION_MAX);
  if (!text) throw badRequest('A decision needs words.');
  const task = taskFor(core, project, input.task_number);
  const decision: DecisionRecord = {
    id: newId('dec'),
    project_id: project.id,
    text,
    source: input.source,
    made_by: userId === null ? null : person(core, userId),
    task,
    session_id: input.session_id ?? null,
    thread_id: input.thread_id ?? null,
    created_at: input.at ?? core.now(),
  };
  listOf(core, project.id).push(decision);
  recordEvent(
    core,
    project.id,
    'decision.recorded',
    userId,
    {
      ...input.extra,
      decision_id: decision.id,
      text,
      source: decision.source,
      task_number: task?.number ?? null,
      task: task && { key: task.key, number: task.number },
      session_id: decision.session_id,
      thread_id: decision.thread_id,
    },
    input.at,
  );
  return decision;
}

/** Newest first, as agents are told them. */
export function decisionsOf(core: StoreCore, projectId: string): DecisionRecord[] {
  return [...listOf(core, projectId)].sort((a, b) => b.created_at.localeCompare(a.created_at));
}

export function decisionWire(d: DecisionRecord) {
  return {
    id: d.id,
    text: d.text,
    source: d.source,
    made_by: d.made_by,
    task: d.task && { key: d.task.key, number: d.task.number },
    session_id: d.session_id,
    thread_id: d.thread_id,
    created_at: d.created_at,
  };
}

/**
 * Decisions that reached the log before this domain kept them (the demo's past, a project made
 * from a draft) become records, and their events name them.
 */
export function adoptLoggedDecisions(core: StoreCore, projectId: string): void {
  const list = listOf(core, projectId);
  for (const event of eventsOf(core, projectId)) {
    if (event.kind !== 'decision.recorded' || typeof event.payload.decision_id === 'string') continue;
    const p = event.payload;
    const id = newId('dec');
    const source: DecisionSource = p.source === 'session' || p.from === 'session' ? 'session' : p.source === 'thread' ? 'thread' : 'hand';
    const task = p.task && typeof p.task === 'object' ? (p.task as { key: string; number: number; title?: string }) : null;
    list.push({
      id,
      project_id: projectId,
      text: String(p.text ?? ''),
      source,
      made_by: event.actor,
      task: task ? { key: task.key, number: task.number, title: task.title ?? '' } : null,
      session_id: typeof p.session_id === 'string' ? p.session_id : null,
      thread_id: typeof p.thread_id === 'string' ? p.thread_id : null,
      created_at: event.created_at,
    });
    p.decision_id = id;
  }
}
