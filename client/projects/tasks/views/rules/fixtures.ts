// Made-up tasks and session facts for the rule tests and the bench.
import type { Person } from '../../../../core/api/types.ts';
import type { LiveSession, TaskFacts } from './session-facts.ts';
import type { BoardTask } from './task-record.ts';

export const ME: Person = { id: 'u-me', display_name: 'Mara Quist' };
export const ANA: Person = { id: 'u-ana', display_name: 'Ana Ortiz' };
export const BEN: Person = { id: 'u-ben', display_name: 'Ben Hale' };

export const NOW = Date.parse('2026-12-16T12:00:00Z'); // a Wednesday
export const TODAY = '2026-12-16';

export function aTask(over: Partial<BoardTask> & { number: number }): BoardTask {
  return {
    id: `t-${over.number}`,
    key: `NW-${over.number}`,
    title: `Task ${over.number}`,
    description: '',
    outcome: null,
    thread_id: `th-${over.number}`,
    from_thread: null,
    kind: 'task',
    state: 'ready',
    holder: null,
    assignee: null,
    blocked_on: null,
    block_reason: null,
    lease_expires_at: null,
    needs: [],
    labels: [],
    due_on: null,
    comments: 0,
    created_by: ME,
    created_at: '2026-12-10T10:00:00Z',
    updated_at: '2026-12-15T10:00:00Z',
    ...over,
  };
}

export function aLive(over: Partial<LiveSession> = {}): LiveSession {
  return { id: 's-1', agent: 'coder', agentName: 'Coder', state: 'running', startedAt: '2026-12-16T11:30:00Z', owner: ME, ask: null, ...over };
}

export function factsOf(entries: [number, Partial<TaskFacts>][]): Map<number, TaskFacts> {
  return new Map(entries.map(([n, f]) => [n, { sessions: 0, owners: [], reports: 0, live: null, ...f }]));
}
