// A session's branch on its machine: how it stands against its base, and merging it there. The git
// work is the runner's; the server checks who may ask, keeps the outcome and tells the project.
import { conflict } from '../http/errors.ts';
import { machineOf, runnerLink } from './machines.ts';
import { ACTIVE, endSession, isLive, projectEvent, recordOf, sessionById, update } from './sessions.ts';
import { latestChanges } from './review.ts';
import type { Session } from './types.ts';
import type { StoreCore } from './core.ts';

const MERGE_WAIT_MS = 60_000;

export interface BranchState {
  ahead: number;
  uncommitted_count: number;
  base: string;
  base_folder: string | null;
  blocked: boolean;
  base_uncommitted: string[];
}

const paths = (v: unknown): string[] => (Array.isArray(v) ? v.filter((p): p is string => typeof p === 'string').slice(0, 1000) : []);

/** A runner's branch state, checked field by field. */
export function readBranchState(v: unknown, fallbackBase: string): BranchState {
  const s = (typeof v === 'object' && v !== null ? v : {}) as Record<string, unknown>;
  const count = (n: unknown) => (typeof n === 'number' && Number.isFinite(n) && n >= 0 ? Math.floor(n) : 0);
  const base_uncommitted = paths(s.base_uncommitted);
  return {
    ahead: count(s.ahead),
    uncommitted_count: count(s.uncommitted_count),
    base: typeof s.base === 'string' && s.base ? s.base : fallbackBase,
    base_folder: typeof s.base_folder === 'string' ? s.base_folder : null,
    blocked: s.blocked === true,
    base_uncommitted,
  };
}

function onlineMachine(core: StoreCore, session: Session, doing: string) {
  const record = recordOf(session);
  const machine = record.machine ? machineOf(core, record.machine.id) : undefined;
  if (!machine?.online) throw conflict(`${record.machine?.name ?? 'Its machine'} is offline, so ${doing}.`, 'machine_offline');
  return machine;
}

function withBranch(session: Session): void {
  const record = recordOf(session);
  if (record.folder === '' || record.branch === '') throw conflict('This session has no branch.', 'no_branch');
}

const baseOf = (session: Session): string => recordOf(session).base ?? '';

export async function sessionBranch(core: StoreCore, session: Session): Promise<BranchState> {
  withBranch(session);
  const record = recordOf(session);
  if (record.branch_state === 'discarded') throw conflict('Its work was thrown away.', 'branch_closed');
  const machine = onlineMachine(core, session, 'the branch could not be read');
  const reply = await runnerLink(core)!.request(machine.id, {
    type: 'branch',
    session_id: session.id,
    folder: record.folder,
    branch: record.branch,
    base: baseOf(session),
  });
  if (reply.ok !== true) throw conflict(typeof reply.message === 'string' ? reply.message : 'The branch could not be read.', 'runner_failed');
  return readBranchState(reply.state, baseOf(session));
}

export interface MergeChoice {
  message?: string;
  squash: boolean;
  remove: boolean;
}

export interface MergeOutcome {
  conflicts: string[];
  status: BranchState | null;
  refused?: string;
  commit?: string;
  removed: boolean;
}

/** The message a merge gets when none is written: the task's key and title, else the session's name. */
export function defaultMergeMessage(session: Session): string {
  const record = recordOf(session);
  return record.task ? `${record.task.key}: ${record.task.title}` : record.title;
}

export async function mergeSession(core: StoreCore, session: Session, userId: string, choice: MergeChoice): Promise<MergeOutcome> {
  withBranch(session);
  const record = recordOf(session);
  const base = record.base ?? 'its base';
  if (record.branch_state === 'merged') throw conflict(`Merged into ${base} already.`, 'branch_closed');
  if (record.branch_state === 'discarded') throw conflict('Its work was thrown away.', 'branch_closed');
  if (record.continued_in) throw conflict('Its branch moved to the newer session.', 'continued');
  if (ACTIVE.has(record.state)) throw conflict('Wait for the agent’s turn to end.', 'active');
  if ((latestChanges(core, session.id)?.files.length ?? 0) === 0) throw conflict('Nothing changed on the branch yet.', 'no_changes');
  const machine = onlineMachine(core, session, 'it cannot merge now');
  // Removing the worktree ends the session: nothing may work on a branch that is gone.
  if (choice.remove && isLive(record.state)) endSession(core, session, userId);
  const reply = await runnerLink(core)!.request(
    machine.id,
    {
      type: 'merge',
      session_id: session.id,
      folder: record.folder,
      branch: record.branch,
      base: baseOf(session),
      message: choice.message?.trim() || defaultMergeMessage(session),
      squash: choice.squash,
      remove: choice.remove,
    },
    MERGE_WAIT_MS,
  );
  if (reply.ok !== true) return { conflicts: [], status: null, refused: typeof reply.message === 'string' ? reply.message : 'It did not merge.', removed: false };
  const raw = (typeof reply.outcome === 'object' && reply.outcome !== null ? reply.outcome : {}) as Record<string, unknown>;
  const outcome: MergeOutcome = {
    conflicts: paths(raw.conflicts),
    status: raw.status ? readBranchState(raw.status, baseOf(session)) : null,
    removed: raw.removed === true,
  };
  if (typeof raw.refused === 'string') outcome.refused = raw.refused;
  const commit = typeof raw.commit === 'string' && /^[0-9a-f]{7,64}$/.test(raw.commit) ? raw.commit : null;
  if (commit && outcome.conflicts.length === 0 && !outcome.status?.blocked) {
    outcome.commit = commit;
    const current = sessionById(core, session.id);
    if (current && recordOf(current).branch_state === 'open') {
      update(core, session.id, { branch_state: 'merged', merged_commit: commit });
      projectEvent(core, session, 'session.merged', userId, { commit, base: outcome.status?.base ?? record.base });
    }
  }
  return outcome;
}
