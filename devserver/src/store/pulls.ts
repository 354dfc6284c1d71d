// The code host, simulated: pull requests opened from session branches, with checks, a review state
// and merged or closed ends, and the watch that keeps fixing a pull request until it merges or its
// rounds of fixes run out. Development routes move a pull request the way the outside service would.
import { randomBytes } from 'node:crypto';
import { conflict, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { machineOf } from './machines.ts';
import { projectById } from './projects.ts';
import {
  appendSessionEvent,
  endSession,
  isLive,
  recordOf,
  sendTurn,
  sessionById,
  setState,
  startSession,
  update,
  workOf,
  type PullFix,
  type SessionRecord,
  type WatchState,
} from './sessions.ts';
import type { Person, Session } from './types.ts';

export const MAX_ROUNDS = 3;
/** What "Let it try 3 more" gives. */
export const MORE_ROUNDS = 3;
export const DEFAULT_CHECKS = ['build', 'test'];
/** Conclusions that make a completed check a failing one. */
export const FAILING = new Set(['failure', 'timed_out', 'action_required', 'startup_failure']);

export interface PullCheck {
  name: string;
  status: 'queued' | 'in_progress' | 'completed';
  conclusion: string | null;
  completed_at: string | null;
}

export interface PullRecord {
  project_id: string;
  number: number;
  session_id: string;
  title: string;
  url: string;
  head_branch: string;
  base_branch: string;
  opened_at: string;
  opened_by: string | null;
  state: 'open' | 'merged' | 'closed';
  checks: PullCheck[];
  review_by: string | null;
  review_answered: boolean;
  conflicts: string[] | null;
  merged_by: string | null;
  merge_commit: string | null;
  watch: { state: WatchState; rounds: number; max_rounds: number };
  /** What failed and waits for a fix, when one could not start at once (busy, machine off, rounds used). */
  pending: Omit<PullFix, 'number' | 'base' | 'round'> | null;
}

export const pullsDomain = defineDomain({
  name: 'pulls',
  empty: () => ({
    /** By `${project_id}#${number}`. */
    pulls: new Map<string, PullRecord>(),
    /** The last number given in each project. */
    numbers: new Map<string, number>(),
  }),
});

const state = (core: StoreCore) => core.state(pullsDomain);
const keyOf = (projectId: string, number: number) => `${projectId}#${number}`;

export function pullOf(core: StoreCore, projectId: string, number: number): PullRecord | undefined {
  return state(core).pulls.get(keyOf(projectId, number));
}

export function pullOfSession(core: StoreCore, sessionId: string): PullRecord | undefined {
  const session = sessionById(core, sessionId);
  const watch = session ? recordOf(session).watch : null;
  if (session && watch) return pullOf(core, session.project_id, watch.number);
  for (const pull of state(core).pulls.values()) if (pull.session_id === sessionId) return pull;
  return undefined;
}

/** Watches that still act: fixing, waiting for the machine, or asking the owner. */
const isOn = (watch: WatchState) => watch === 'watching' || watch === 'waiting' || watch === 'asked';

function news(core: StoreCore, pull: PullRecord, fields: Record<string, unknown>): void {
  if (!sessionById(core, pull.session_id)) return;
  appendSessionEvent(core, pull.session_id, { update: { type: 'pull_request', number: pull.number, news: fields } });
}

function watchEvent(core: StoreCore, pull: PullRecord, what: string, extra: Record<string, unknown> = {}): void {
  const session = sessionById(core, pull.session_id);
  const record = session ? recordOf(session) : null;
  appendEvent(core, pull.project_id, 'pull.watch', null, {
    what,
    number: pull.number,
    session_id: pull.session_id,
    agent: record?.agent ?? null,
    agent_name: record?.agent_name ?? null,
    task: record?.task ?? null,
    ...extra,
  });
}

function hostEvent(core: StoreCore, pull: PullRecord, actorId: string | null = null): void {
  appendEvent(core, pull.project_id, 'github.pull_changed', actorId, {
    number: pull.number,
    title: pull.title,
    state: pull.state,
    head_branch: pull.head_branch,
    base_branch: pull.base_branch,
    session_id: pull.session_id,
  });
}

function setWatch(core: StoreCore, pull: PullRecord, watch: WatchState): void {
  pull.watch.state = watch;
  const session = sessionById(core, pull.session_id);
  if (session) update(core, session.id, { watch: { number: pull.number, state: watch } });
}

function pullUrl(core: StoreCore, projectId: string, number: number): string {
  const key = projectById(core, projectId)?.key.toLowerCase() ?? 'project';
  return `https://code.invalid/${key}/pull/${number}`;
}

export interface OpenPullInput {
  title?: string;
  /** Who asked for it; the session's owner when not given. */
  by?: string | null;
  checks?: string[];
}

/**
 * Opens a pull request of a session's branch into its base, and the session starts watching it.
 * The runner has pushed the branch before this is called.
 */
export function openPull(core: StoreCore, session: Session, input: OpenPullInput = {}): PullRecord {
  const record = recordOf(session);
  if (record.folder === '' || record.branch === '') throw conflict('This session changes no files, so it has no branch to open a pull request from.', 'no_branch');
  if (record.branch_state !== 'open') throw conflict(`The branch ${record.branch} is ${record.branch_state}, so no pull request opens from it.`, 'branch_closed');
  const existing = pullOfSession(core, session.id);
  if (existing && existing.state === 'open') return existing;
  const number = (state(core).numbers.get(session.project_id) ?? 0) + 1;
  state(core).numbers.set(session.project_id, number);
  const pull: PullRecord = {
    project_id: session.project_id,
    number,
    session_id: session.id,
    title: (input.title ?? record.title).trim() || record.title,
    url: pullUrl(core, session.project_id, number),
    head_branch: record.branch,
    base_branch: record.base ?? 'main',
    opened_at: core.now(),
    opened_by: input.by === undefined ? session.owner_id : input.by,
    state: 'open',
    checks: (input.checks ?? DEFAULT_CHECKS).map((name) => ({ name, status: 'queued', conclusion: null, completed_at: null })),
    review_by: null,
    review_answered: false,
    conflicts: null,
    merged_by: null,
    merge_commit: null,
    watch: { state: 'watching', rounds: 0, max_rounds: MAX_ROUNDS },
    pending: null,
  };
  state(core).pulls.set(keyOf(pull.project_id, number), pull);
  setWatch(core, pull, 'watching');
  news(core, pull, { what: 'watching' });
  watchEvent(core, pull, 'watching');
  hostEvent(core, pull, pull.opened_by);
  return pull;
}

// What the watch does about a failure

const FIX_WORDS: Record<PullFix['kind'], (pull: PullRecord, about: string, text: string | null) => string> = {
  check: (pull, about) => `The check ${about} failed on pull request #${pull.number}. Find out why, fix it, commit and push.`,
  review: (pull, about, text) => `${about} asked for changes on pull request #${pull.number}${text ? `: "${text}"` : ''}. Make them, commit and push.`,
  conflict: (pull) => `Pull request #${pull.number} conflicts with ${pull.base_branch}. Merge ${pull.base_branch} into the branch, resolve the conflicts, commit and push.`,
};

/** A failure the watch should fix: now when it can, else it waits for the machine or asks the owner. */
function needsFix(core: StoreCore, pull: PullRecord, fix: Omit<PullFix, 'number' | 'base' | 'round'>): void {
  pull.pending = fix;
  if (!isOn(pull.watch.state)) return;
  const session = sessionById(core, pull.session_id);
  if (!session) return;
  const record = recordOf(session);
  if (pull.watch.rounds >= pull.watch.max_rounds) {
    if (pull.watch.state !== 'asked') {
      setWatch(core, pull, 'asked');
      news(core, pull, { what: 'asked', rounds: pull.watch.rounds });
      watchEvent(core, pull, 'asked', { kind: fix.kind, about: fix.about, rounds: pull.watch.rounds });
    }
    return;
  }
  if (!isLive(record.state)) return carryOn(core, session, pull);
  const work = workOf(core, session.id);
  // A turn in flight (or cut off and waiting for its machine) goes first; the fix follows it.
  if (work.turn) {
    if (record.state === 'machine_offline') markWaiting(core, pull, record);
    return;
  }
  if (record.state !== 'idle' && record.state !== 'machine_offline') return;
  startFix(core, session, pull);
}

function markWaiting(core: StoreCore, pull: PullRecord, record: SessionRecord): void {
  if (pull.watch.state === 'waiting') return;
  setWatch(core, pull, 'waiting');
  news(core, pull, { what: 'waiting', machine: record.machine?.name ?? null });
  watchEvent(core, pull, 'waiting', { machine: record.machine?.name ?? null });
}

/** One round of fixes: a turn of its own, with no prompt, that the runner plays as a fix. */
function startFix(core: StoreCore, session: Session, pull: PullRecord): void {
  const fix = pull.pending;
  if (!fix) return;
  pull.pending = null;
  pull.watch.rounds += 1;
  const record = recordOf(session);
  const work = workOf(core, session.id);
  const full: PullFix = { ...fix, number: pull.number, base: pull.base_branch, round: pull.watch.rounds };
  work.turn = { text: FIX_WORDS[fix.kind](pull, fix.about, fix.text), first: false, taken: false, pull: full };
  const machine = record.machine ? machineOf(core, record.machine.id) : undefined;
  if (!machine?.online) {
    setState(core, session, 'machine_offline');
    markWaiting(core, pull, record);
    return;
  }
  setState(core, session, 'running');
  sendTurn(core, session, machine);
}

/**
 * The watched session ended before its pull request merged: a new session carries on from it on
 * the same branch, reads the conversation first and plays the fix as its first turn.
 */
function carryOn(core: StoreCore, session: Session, pull: PullRecord): void {
  const record = recordOf(session);
  if (record.branch_state !== 'open' || record.folder === '' || record.continued_in || !record.machine) return;
  const machine = machineOf(core, record.machine.id);
  const project = projectById(core, session.project_id);
  if (!project) return;
  if (!machine?.online) return markWaiting(core, pull, record);
  const fix = pull.pending;
  if (!fix) return;
  pull.pending = null;
  pull.watch.rounds += 1;
  const full: PullFix = { ...fix, number: pull.number, base: pull.base_branch, round: pull.watch.rounds };
  const next = startSession(
    core,
    session.owner_id,
    project,
    {
      prompt: `${FIX_WORDS[fix.kind](pull, fix.about, fix.text)} The earlier session that watched it ended; its conversation is above and its branch ${record.branch} is yours now.`,
      machine_id: machine.id,
      agent: record.agent,
      folder: record.folder,
      environment: record.environment,
      task_number: record.task?.number ?? null,
      audience: record.audience === 'people' ? 'owner' : record.audience,
      attached: [],
      pull: full,
    },
    session,
  );
  update(core, session.id, { continued_in: next.id });
  pull.session_id = next.id;
  appendSessionEvent(core, next.id, { update: { type: 'pull_request', number: pull.number, news: { what: 'carried_on', from: session.id } } });
  setWatch(core, pull, 'watching');
}

/** A machine came back: watches waiting on it watch again (the fix turn is sent with the session's turns). */
export function watchesMachineBack(core: StoreCore, machineId: string): void {
  for (const pull of state(core).pulls.values()) {
    if (pull.watch.state !== 'waiting') continue;
    const session = sessionById(core, pull.session_id);
    if (!session || recordOf(session).machine?.id !== machineId) continue;
    setWatch(core, pull, 'watching');
    // An ended session's fix could not start anywhere: a new session carries it on now.
    if (!isLive(recordOf(session).state) && pull.pending) needsFix(core, pull, pull.pending);
  }
}

/**
 * A turn of a watched session ended. After a fix the pull request is pushed again: the failed
 * check runs again, the review counts as answered, the conflicts are gone. Then a failure that
 * came in meanwhile is taken up.
 */
export function watchTurnOver(core: StoreCore, session: Session, fix: PullFix | null, outcome: 'done' | 'stopped' | 'failed'): void {
  const pull = pullOfSession(core, session.id);
  if (!pull) return;
  if (fix && outcome === 'done' && pull.state === 'open') {
    if (fix.kind === 'check') {
      for (const check of pull.checks) {
        if (check.name === fix.about) Object.assign(check, { status: 'queued', conclusion: null, completed_at: null });
      }
      watchEvent(core, pull, 'fixing_check', { check: fix.about });
    } else if (fix.kind === 'review') {
      pull.review_answered = true;
      watchEvent(core, pull, 'fixing_review', { reviewer: fix.about || null });
    } else {
      pull.conflicts = null;
      watchEvent(core, pull, 'fixing_conflict');
    }
    hostEvent(core, pull);
  }
  if (pull.pending && recordOf(session).state === 'idle') needsFix(core, pull, pull.pending);
}

// The outside service moving the pull request (development routes)

export function openPullFor(core: StoreCore, projectId: string, number: number): PullRecord {
  const pull = pullOf(core, projectId, number);
  if (!pull) throw notFound(`There is no pull request #${number} here.`);
  return pull;
}

function mustBeOpen(pull: PullRecord): void {
  if (pull.state !== 'open') throw conflict(`#${pull.number} is ${pull.state}.`, 'pull_closed');
}

export function isFailing(check: Pick<PullCheck, 'status' | 'conclusion'>): boolean {
  return check.status === 'completed' && FAILING.has(check.conclusion ?? '');
}

/** A check moved: queued, running, or finished with a conclusion. */
export function moveCheck(core: StoreCore, pull: PullRecord, name: string, status: PullCheck['status'], conclusion: string | null): void {
  mustBeOpen(pull);
  let check = pull.checks.find((c) => c.name === name);
  if (!check) {
    check = { name, status, conclusion: null, completed_at: null };
    pull.checks.push(check);
  }
  const allPassedBefore = pull.checks.every((c) => c.status === 'completed' && !isFailing(c));
  check.status = status;
  check.conclusion = status === 'completed' ? conclusion ?? 'success' : null;
  check.completed_at = status === 'completed' ? core.now() : null;
  hostEvent(core, pull);
  if (isFailing(check)) {
    news(core, pull, { what: 'check_failed', name });
    needsFix(core, pull, { kind: 'check', about: name, text: null });
    return;
  }
  const allPassed = pull.checks.every((c) => c.status === 'completed' && !isFailing(c));
  if (status === 'completed' && allPassed && !allPassedBefore) news(core, pull, { what: 'checks_passed', count: pull.checks.length });
}

const shownName = (p: Person) => p.display_name;

export function askForChanges(core: StoreCore, pull: PullRecord, byId: string | null, byName: string | null, words: string | null): void {
  mustBeOpen(pull);
  const by = byId ? shownName(person(core, byId)) : byName;
  pull.review_by = by;
  pull.review_answered = false;
  hostEvent(core, pull, byId);
  news(core, pull, { what: 'changes_asked', by, ...(words ? { text: words } : {}) });
  needsFix(core, pull, { kind: 'review', about: by ?? '', text: words });
}

export function conflictsWithBase(core: StoreCore, pull: PullRecord, files: string[]): void {
  mustBeOpen(pull);
  pull.conflicts = files;
  hostEvent(core, pull);
  news(core, pull, { what: 'conflicts', base: pull.base_branch, files });
  needsFix(core, pull, { kind: 'conflict', about: files.length === 1 ? files[0] : `${files.length} files`, text: null });
}

/** Merged on the code host: the watch is over and the session ends. */
export function mergePull(core: StoreCore, pull: PullRecord, byId: string | null): void {
  mustBeOpen(pull);
  pull.state = 'merged';
  pull.merged_by = byId;
  pull.merge_commit = randomBytes(20).toString('hex');
  pull.pending = null;
  const by = byId ? person(core, byId) : null;
  hostEvent(core, pull, byId);
  const session = sessionById(core, pull.session_id);
  if (isOn(pull.watch.state) || pull.watch.state === 'stopped') setWatch(core, pull, 'merged');
  news(core, pull, { what: 'merged', by: by ? shownName(by) : null });
  watchEvent(core, pull, 'merged', { by: by ? { id: by.id, display_name: by.display_name } : null });
  if (!session) return;
  const record = recordOf(session);
  if (record.branch_state === 'open') update(core, session.id, { branch_state: 'merged', merged_commit: pull.merge_commit });
  if (isLive(record.state)) endSession(core, session, null);
}

export function closePull(core: StoreCore, pull: PullRecord, byId: string | null): void {
  mustBeOpen(pull);
  pull.state = 'closed';
  pull.pending = null;
  hostEvent(core, pull, byId);
  if (isOn(pull.watch.state)) {
    setWatch(core, pull, 'closed');
    news(core, pull, { what: 'closed' });
    watchEvent(core, pull, 'closed');
  }
}

// The owner's answers

export function stopWatching(core: StoreCore, session: Session, userId: string): void {
  const pull = pullOfSession(core, session.id);
  if (!pull || !isOn(pull.watch.state)) throw conflict('This session watches no pull request.', 'not_watching');
  pull.pending = null;
  // A fix waiting for the machine is dropped with the watch.
  const work = workOf(core, session.id);
  if (work.turn?.pull && !work.turn.taken) {
    work.turn = null;
    if (recordOf(session).state !== 'machine_offline') setState(core, session, 'idle');
  }
  setWatch(core, pull, 'stopped');
  news(core, pull, { what: 'stopped', by: person(core, userId).display_name });
  watchEvent(core, pull, 'stopped');
}

export function watchMore(core: StoreCore, session: Session): void {
  const pull = pullOfSession(core, session.id);
  if (!pull || pull.watch.state !== 'asked') throw conflict('It is not asking for more rounds of fixes.', 'not_asked');
  pull.watch.max_rounds += MORE_ROUNDS;
  setWatch(core, pull, 'watching');
  news(core, pull, { what: 'again', rounds: MORE_ROUNDS });
  watchEvent(core, pull, 'again', { rounds: MORE_ROUNDS });
  if (pull.pending) needsFix(core, pull, pull.pending);
}

/** The watch detail a session page reads. */
export function watchDetail(core: StoreCore, session: Session): Record<string, unknown> {
  const pull = pullOfSession(core, session.id);
  if (!pull) throw notFound('This session has no pull request.');
  return {
    watch: {
      number: pull.number,
      title: pull.title,
      url: pull.url,
      head_branch: pull.head_branch,
      base_branch: pull.base_branch,
      opened_at: pull.opened_at,
      state: pull.watch.state,
      pull_state: pull.state,
      rounds: pull.watch.rounds,
      max_rounds: pull.watch.max_rounds,
    },
    checks: pull.checks.map((c) => ({ ...c })),
    review_by: pull.review_by,
    review_answered: pull.review_answered,
  };
}

/** Who a watch asks, for lists that gather what waits on someone. */
export function watchAsks(core: StoreCore, userId: string): Record<string, unknown>[] {
  const out: Record<string, unknown>[] = [];
  for (const pull of state(core).pulls.values()) {
    if (pull.watch.state !== 'asked' && pull.watch.state !== 'waiting') continue;
    const session = sessionById(core, pull.session_id);
    if (!session || session.owner_id !== userId) continue;
    const record = recordOf(session);
    const fix = pull.pending;
    out.push({
      session_id: session.id,
      session_title: record.title,
      project: session.project_id,
      number: pull.number,
      title: pull.title,
      kind: fix?.kind === 'check' ? 'check' : 'review',
      about: fix?.about ?? pull.review_by,
      task: record.task?.key ?? null,
      machine: record.machine?.name ?? null,
      machine_online: record.machine?.online ?? false,
      state: pull.watch.state,
      ended: !isLive(record.state),
      rounds: pull.watch.rounds,
      agent: record.agent_name ?? record.agent,
      at: record.updated_at,
    });
  }
  return out;
}

