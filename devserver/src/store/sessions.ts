// Agent sessions: the record, the seven states and the rules of who may open and steer them.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { sessionName } from '../text/session-name.ts';
import { firstName, person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { machineOf, mayUseMachine, runnerLink, type MachineRecord } from './machines.ts';
import { canOpen, projectById } from './projects.ts';
import { newId } from './secrets.ts';
import { taskByNumber } from './tasks-state.ts';
import type { Person, Project, Session, SessionEvent } from './types.ts';
import { membership } from './workspaces.ts';
import { agentContextText } from './record-context.ts';

export { firstName };

export type SessionState = 'starting' | 'running' | 'waiting_on_you' | 'idle' | 'machine_offline' | 'failed' | 'ended';
export type Audience = 'owner' | 'people' | 'project';
export type WatchState = 'watching' | 'waiting' | 'asked' | 'merged' | 'closed' | 'stopped';

/** A turn the watch gives to fix its pull request: what failed, and the branches. */
export interface PullFix {
  number: number;
  kind: 'check' | 'review' | 'conflict';
  about: string;
  text: string | null;
  base: string;
  /** Which round of fixes this is, counted over the watch. */
  round: number;
}

export const ACTIVE: ReadonlySet<string> = new Set(['starting', 'running', 'waiting_on_you']);
export const isLive = (state: string): boolean => state !== 'ended' && state !== 'failed';
export const TITLE_MAX = 80;

export interface SessionRecord {
  id: string;
  project_id: string;
  title: string;
  state: SessionState;
  owner: Person;
  agent: string;
  agent_name: string | null;
  machine: { id: string; name: string; online: boolean } | null;
  folder: string;
  branch: string;
  base: string | null;
  branch_state: 'open' | 'merged' | 'discarded';
  merged_commit: string | null;
  environment: string;
  task: { number: number; key: string; title: string } | null;
  bot: null;
  asked_from: null;
  audience: Audience;
  shared_with: Person[];
  checklist: { done: number; total: number; now: string | null } | null;
  reported: boolean;
  steps: number;
  added: number;
  removed: number;
  /** The pull-request watch of its branch, kept by the code host's domain. */
  watch: { number: number; state: WatchState } | null;
  continues: string | null;
  continued_in: string | null;
  picked_up: string | null;
  created_at: string;
  updated_at: string;
}

export interface Attached {
  kind: string;
  name: string;
}

/** A turn the review asked for: threads to answer with a change, or a pull request to open. */
export interface ReviewTurn {
  asks?: { comment_id: string; path: string; line: number; start_line: number; body: string }[];
  reply_to?: string;
  pull?: boolean;
}

/** What the server keeps beside each record: the turn in flight, the queue and the open ask. */
export interface SessionWork {
  first_prompt: string;
  model: string | null;
  effort: string | null;
  mode: string | null;
  queued: { text: string; attached: Attached[] } | null;
  open_ask: { request_id: string; tool_call_id: string; options: { id: string; kind: string }[] } | null;
  /** The text of the turn in flight, whether the runner has taken it up yet, and how often it was
   * picked up again after its machine went away in the middle of it. */
  turn: { text: string; first: boolean; taken: boolean; resumes?: number; pull?: PullFix; review?: ReviewTurn } | null;
  /** Time spent in each state, for the machine activity chart. */
  timeline: { state: SessionState; at: number }[];
  /** A session that only answers in words: it gets no branch and its turns touch no folder. */
  words_only?: boolean;
  /** What the project told every agent when this session started; given with its first turn. */
  context?: string;
}

export const sessionsDomain = defineDomain({
  name: 'sessions',
  empty: () => ({
    sessions: new Map<string, Session>(),
    /** Each session's events, in seq order. */
    events: new Map<string, SessionEvent[]>(),
    /** What the server keeps beside each record. */
    work: new Map<string, SessionWork>(),
  }),
});

const state = (core: StoreCore) => core.state(sessionsDomain);

export function sessionById(core: StoreCore, sessionId: string): Session | undefined {
  return state(core).sessions.get(sessionId);
}

export function allSessions(core: StoreCore): Session[] {
  return [...state(core).sessions.values()];
}

export function sessionEventsOf(core: StoreCore, sessionId: string): readonly SessionEvent[] {
  return state(core).events.get(sessionId) ?? [];
}

/** A run of a session's events, oldest first, and whether earlier ones exist. */
export interface SessionEventPage {
  events: SessionEvent[];
  older: boolean;
}

/** The index of the first event whose seq is at least `seq` (the log is in seq order). */
function indexOfSeq(log: readonly SessionEvent[], seq: number): number {
  let lo = 0;
  let hi = log.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (log[mid].seq < seq) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

const isPrompt = (event: SessionEvent): boolean => (event.update as { type?: unknown } | undefined)?.type === 'prompt';

/**
 * The latest events of a session, for a page that draws its end first: from the first prompt among
 * the last `count` events, so the page opens on a whole turn, else simply the last `count`.
 */
export function sessionEventsTail(core: StoreCore, sessionId: string, count: number): SessionEventPage {
  const log = sessionEventsOf(core, sessionId);
  let from = Math.max(0, log.length - count);
  for (let i = from; i < log.length; i++) {
    if (isPrompt(log[i])) {
      from = i;
      break;
    }
  }
  return { events: log.slice(from), older: from > 0 };
}

/** Up to `limit` events just before `before` (before the end when null), oldest first. */
export function sessionEventsBefore(core: StoreCore, sessionId: string, before: number | null, limit: number): SessionEventPage {
  const log = sessionEventsOf(core, sessionId);
  const end = before === null ? log.length : indexOfSeq(log, before);
  const from = Math.max(0, end - limit);
  return { events: log.slice(from, end), older: from > 0 };
}

/** Adds a session record (the stream side); startSession is how people start one. */
export function addSession(core: StoreCore, session: Session): void {
  state(core).sessions.set(session.id, session);
  state(core).events.set(session.id, []);
  core.emit({ type: 'session', session });
}

export function updateSession(core: StoreCore, sessionId: string, record: Record<string, unknown>): void {
  const session = sessionById(core, sessionId);
  if (!session) throw notFound('That session does not exist.');
  session.record = { ...session.record, ...record };
  core.emit({ type: 'session', session });
}

export function appendSessionEvent(core: StoreCore, sessionId: string, fields: Record<string, unknown>): SessionEvent {
  const log = state(core).events.get(sessionId);
  if (!log) throw notFound('That session does not exist.');
  const event: SessionEvent = {
    ...fields,
    seq: log.length ? log[log.length - 1].seq + 1 : 1,
    session_id: sessionId,
    created_at: core.now(),
  };
  log.push(event);
  core.emit({ type: 'session_event', session_id: sessionId, event });
  return event;
}

export function canOpenSession(core: StoreCore, userId: string, session: Session): boolean {
  const project = projectById(core, session.project_id);
  if (!project || !canOpen(core, userId, project)) return false;
  if (session.audience === 'people' && session.shared_with?.includes(userId)) return true;
  return session.owner_id === userId || session.audience === 'project';
}

export const recordOf = (session: Session): SessionRecord => session.record as unknown as SessionRecord;

/** What the server keeps beside a session made whole elsewhere (the demo seed). */
export function insertSessionWork(core: StoreCore, sessionId: string, work: SessionWork): void {
  state(core).work.set(sessionId, work);
}

export function workOf(core: StoreCore, sessionId: string): SessionWork {
  const work = state(core).work.get(sessionId);
  if (!work) throw notFound('That session does not exist.');
  return work;
}

/** The session when the person may open it; 404 otherwise, the same as for an unknown id. */
export function openSession(core: StoreCore, userId: string, sessionId: string): Session {
  const session = sessionById(core, sessionId);
  if (!session || !canOpenSession(core, userId, session)) throw notFound('That session does not exist, or you cannot open it.');
  return session;
}

/** Owner-only controls: others get a refusal that names the owner. */
export function ownSession(core: StoreCore, userId: string, sessionId: string, doing: string): Session {
  const session = openSession(core, userId, sessionId);
  if (session.owner_id !== userId) {
    throw forbidden(`Only ${firstName(person(core, session.owner_id))} can ${doing}: it is their session.`);
  }
  return session;
}

/** What every project follower may read of a session: never its title, which a private session keeps to itself. */
function eventPayload(record: SessionRecord): Record<string, unknown> {
  return {
    session_id: record.id,
    agent: record.agent,
    agent_name: record.agent_name,
    owner: record.owner,
    task: record.task,
    state: record.state,
    audience: record.audience,
  };
}

export function projectEvent(core: StoreCore, session: Session, kind: string, actorId: string | null, extra: Record<string, unknown> = {}): void {
  appendEvent(core, session.project_id, kind, actorId, { ...eventPayload(recordOf(session)), ...extra });
}

export function update(core: StoreCore, sessionId: string, fields: Partial<SessionRecord>): void {
  updateSession(core, sessionId, { ...fields, updated_at: core.now() });
}

/** Moves a session to a state, tells the project, and writes ended and failed into its events. */
export function setState(core: StoreCore, session: Session, state: SessionState, detail: string | null = null): void {
  const before = recordOf(session).state;
  if (before === state) return;
  update(core, session.id, { state });
  workOf(core, session.id).timeline.push({ state, at: core.nowMs() });
  if (state === 'failed' || state === 'ended') {
    appendSessionEvent(core, session.id, { update: state === 'failed' ? { type: 'state', state, detail } : { type: 'state', state } });
  }
  if (state !== 'ended') projectEvent(core, session, 'session.state_changed', null, detail ? { detail } : {});
}

export function taskOf(core: StoreCore, project: Project, number: number | null): SessionRecord['task'] {
  if (number === null) return null;
  const task = taskByNumber(core, project.id, number);
  if (!task) throw notFound(`${project.key}-${number} is not a task of ${project.name}.`);
  if (task.state === 'cancelled') throw conflict(`${project.key}-${number} is cancelled. Reopen it first.`, 'cancelled');
  return { number, key: `${project.key}-${number}`, title: task.title };
}

/** A first name for the session until its agent gives it one, named the way the agent names it. */
export function titleFromPrompt(prompt: string): string {
  return sessionName(prompt);
}

function branchName(title: string, id: string): string {
  const slug = title
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 32)
    .replace(/-+$/, '');
  return `dore/${slug || 'session'}-${id.slice(-5).toLowerCase()}`;
}

export interface StartInput {
  prompt: string;
  machine_id: string;
  agent: string;
  folder: string;
  environment: string;
  task_number: number | null;
  audience: 'owner' | 'project' | null;
  model?: string;
  effort?: string;
  /** A name given at the start (task drafting); otherwise the prompt's first words until the agent names it. */
  title?: string;
  attached: Attached[];
  /** A session the pull-request watch starts plays a fix as its first turn. */
  pull?: PullFix;
  words_only?: boolean;
}

export function startSession(core: StoreCore, userId: string, project: Project, input: StartInput, continues?: Session): Session {
  const machine = machineOf(core, input.machine_id);
  if (!machine || !mayUseMachine(core, userId, machine)) throw notFound('That machine does not exist, or it is not yours.');
  const agent = machine.agents.find((a) => a.id === input.agent);
  if (!agent) throw badRequest(`${machine.name} has no agent “${input.agent}”. Pick one it has.`);
  if (input.folder !== '' && !machine.shares.includes(input.folder)) {
    throw badRequest(`${machine.name} does not share ${input.folder}. Share it with dovrel machine share ${input.folder}, then restart its runner.`);
  }
  const task = taskOf(core, project, input.task_number);
  const earlier = continues ? recordOf(continues) : null;
  const id = newId('s');
  const now = core.now();
  const title = earlier ? earlier.title : input.title || titleFromPrompt(input.prompt);
  const record: SessionRecord = {
    id,
    project_id: project.id,
    title,
    state: 'starting',
    owner: person(core, userId),
    agent: agent.id,
    agent_name: agent.name,
    machine: { id: machine.id, name: machine.name, online: machine.online },
    folder: input.folder,
    branch: earlier ? earlier.branch : input.folder === '' || input.words_only ? '' : branchName(title, id),
    base: earlier ? earlier.base : null,
    branch_state: 'open',
    merged_commit: null,
    environment: input.environment,
    task,
    bot: null,
    asked_from: null,
    audience: input.audience ?? 'owner',
    shared_with: earlier ? [...earlier.shared_with] : [],
    checklist: null,
    reported: false,
    steps: 0,
    added: earlier ? earlier.added : 0,
    removed: earlier ? earlier.removed : 0,
    watch: null,
    continues: earlier ? earlier.id : null,
    continued_in: null,
    picked_up: null,
    created_at: now,
    updated_at: now,
  };
  if (earlier) record.audience = earlier.audience;
  const session: Session = {
    id,
    project_id: project.id,
    owner_id: userId,
    audience: record.audience,
    shared_with: record.shared_with.map((p) => p.id),
    record: record as unknown as Record<string, unknown>,
  };
  state(core).work.set(id, {
    first_prompt: input.prompt,
    context: agentContextText(core, project.id),
    model: input.model ?? null,
    effort: input.effort ?? null,
    mode: null,
    queued: null,
    open_ask: null,
    turn: null,
    timeline: [{ state: 'starting', at: core.nowMs() }],
    ...(input.words_only ? { words_only: true } : {}),
  });
  addSession(core, session);
  projectEvent(core, session, 'session.started', userId);
  dispatchTurn(core, session, input.prompt, input.attached, true, input.pull);
  return session;
}

/** Hands a turn to the runner: the prompt joins the events, and the runner gets all it needs to play it. */
export function dispatchTurn(core: StoreCore, session: Session, text: string, attached: Attached[], first: boolean, pull?: PullFix, review?: ReviewTurn): void {
  const record = recordOf(session);
  const work = workOf(core, session.id);
  appendSessionEvent(core, session.id, { update: { type: 'prompt', text, attached } });
  work.turn = { text, first, taken: false, ...(pull ? { pull } : {}), ...(review ? { review } : {}) };
  const machine = record.machine ? machineOf(core, record.machine.id) : undefined;
  if (!machine?.online) {
    setState(core, session, 'machine_offline');
    return;
  }
  setState(core, session, first ? 'starting' : 'running');
  sendTurn(core, session, machine);
}

export function sendTurn(core: StoreCore, session: Session, machine: MachineRecord): void {
  const record = recordOf(session);
  const work = workOf(core, session.id);
  if (!work.turn) return;
  runnerLink(core)?.send(machine.id, {
    type: 'turn',
    session: {
      id: session.id,
      title: record.title,
      agent: record.agent,
      folder: work.words_only ? '' : record.folder,
      words_only: work.words_only === true,
      branch: record.branch,
      continues: record.continues,
      model: work.model,
      effort: work.effort,
      mode: work.mode,
      // The talk of a draft project drafts it rather than changing files.
      drafting_project: projectById(core, session.project_id)?.status === 'draft',
    },
    text: work.turn.text,
    first: work.turn.first,
    context: work.turn.first ? (work.context ?? '') : null,
    pull: work.turn.pull ?? null,
    resumes: work.turn.resumes ?? 0,
    ...(work.turn.review ? { review: work.turn.review } : {}),
    // Turns are counted by the prompts so far, so a restarted runner numbers on where it was.
    number: sessionEventsOf(core, session.id).filter((e) => (e.update as { type?: string } | undefined)?.type === 'prompt').length,
  });
}

/** The steps of the turn in flight that never finished. */
function openSteps(core: StoreCore, sessionId: string): string[] {
  const events = sessionEventsOf(core, sessionId);
  let from = events.length;
  while (from > 0 && (events[from - 1].update as { type?: string } | undefined)?.type !== 'prompt') from--;
  const open = new Set<string>();
  for (const event of events.slice(from)) {
    const u = event.update as { type?: string; id?: unknown; status?: unknown } | undefined;
    if (typeof u?.id !== 'string' || (u.type !== 'tool_call' && u.type !== 'tool_update')) continue;
    const finished = u.status === 'completed' || u.status === 'failed';
    if (finished) open.delete(u.id);
    else if (u.type === 'tool_call') open.add(u.id);
  }
  return [...open];
}

/**
 * The machine came back after going away in the middle of a turn: the steps it left open are
 * closed, an open question is dropped, a line says what happened, and the turn plays on.
 */
export function resumeCutOff(core: StoreCore, session: Session, machine: MachineRecord): void {
  const work = workOf(core, session.id);
  if (!work.turn) return;
  for (const id of openSteps(core, session.id)) {
    appendSessionEvent(core, session.id, { update: { type: 'tool_update', id, status: 'failed', output: `Cut off when ${machine.name} went offline.` } });
  }
  if (work.open_ask) {
    appendSessionEvent(core, session.id, { update: { type: 'permission_resolved', request_id: work.open_ask.request_id, option_id: null } });
    work.open_ask = null;
  }
  appendSessionEvent(core, session.id, {
    update: { type: 'error', message: `${machine.name} went offline in the middle of this turn. It is back, so the agent picks up where it stopped.` },
  });
  work.turn = { ...work.turn, taken: false, resumes: (work.turn.resumes ?? 0) + 1 };
  setState(core, session, 'running');
  sendTurn(core, session, machine);
}

/** The session became idle: the queued message, if any, goes now. */
export function turnOver(core: StoreCore, session: Session, state: 'idle' | 'failed', detail: string | null): void {
  const work = workOf(core, session.id);
  work.turn = null;
  if (work.open_ask) {
    appendSessionEvent(core, session.id, { update: { type: 'permission_resolved', request_id: work.open_ask.request_id, option_id: null } });
    work.open_ask = null;
  }
  setState(core, session, state, detail);
  if (state === 'idle' && work.queued) {
    const queued = work.queued;
    work.queued = null;
    dispatchTurn(core, session, queued.text, queued.attached, false);
  }
}

/** The review asks the agent for a change; the prompt reads as the owner's. */
export function dispatchReviewTurn(core: StoreCore, session: Session, text: string, review: ReviewTurn): void {
  dispatchTurn(core, session, text, [], false, undefined, review);
}

// Steering, by the owner

export function prompt(core: StoreCore, session: Session, text: string, attached: Attached[]): void {
  const state = recordOf(session).state;
  if (state !== 'idle') {
    throw conflict(
      ACTIVE.has(state)
        ? 'The agent is still on its turn. Queue the message, or stop the turn first.'
        : state === 'machine_offline'
          ? 'The machine is offline, so nothing can be sent now.'
          : 'This session has ended, so nothing more can be sent here.',
      'not_idle',
    );
  }
  dispatchTurn(core, session, text, attached, false);
}

export function queue(core: StoreCore, session: Session, text: string, attached: Attached[]): void {
  const state = recordOf(session).state;
  if (!isLive(state)) throw conflict('This session has ended, so nothing more can be sent here.', 'ended');
  const work = workOf(core, session.id);
  work.queued = { text, attached };
  if (state === 'idle') {
    work.queued = null;
    dispatchTurn(core, session, text, attached, false);
  }
}

export function answer(core: StoreCore, session: Session, requestId: string, optionId: string | null): void {
  const work = workOf(core, session.id);
  const ask = work.open_ask;
  if (!ask || ask.request_id !== requestId) throw conflict('That question is not open any more.', 'not_open');
  if (optionId !== null && !ask.options.some((o) => o.id === optionId)) throw badRequest('That answer is not one of the choices.');
  work.open_ask = null;
  appendSessionEvent(core, session.id, { update: { type: 'permission_resolved', request_id: requestId, option_id: optionId } });
  const machine = recordOf(session).machine;
  if (machine) runnerLink(core)?.send(machine.id, { type: 'answer', session_id: session.id, request_id: requestId, option_id: optionId });
  if (recordOf(session).state === 'waiting_on_you') setState(core, session, 'running');
}

export function cancel(core: StoreCore, session: Session): void {
  const record = recordOf(session);
  if (!ACTIVE.has(record.state)) throw conflict('Nothing is running to stop.', 'not_active');
  if (record.machine) runnerLink(core)?.send(record.machine.id, { type: 'cancel', session_id: session.id });
}

export function rename(core: StoreCore, session: Session, userId: string, title: string): void {
  const from = recordOf(session).title;
  if (from === title) return;
  update(core, session.id, { title });
  appendSessionEvent(core, session.id, { update: { type: 'renamed', from } });
  projectEvent(core, session, 'session.renamed', userId);
}

/** The agent names its session once, at the start of its first turn. */
export function agentNames(core: StoreCore, session: Session, title: string): void {
  update(core, session.id, { title });
  projectEvent(core, session, 'session.renamed', null);
}

export function setAudience(core: StoreCore, session: Session, userId: string, audience: Audience, people: string[]): void {
  const project = projectById(core, session.project_id)!;
  const picked = [...new Set(people)];
  if (audience !== 'people' && picked.length > 0) throw badRequest('People are picked only for “people”.');
  if (audience === 'people') {
    if (picked.length === 0) throw badRequest('Pick at least one person, or make it private.');
    for (const id of picked) {
      const member = membership(core, project.workspace_id, id);
      if (id === session.owner_id || !member || member.role === 'guest' || !canOpen(core, id, project)) {
        throw badRequest(`${person(core, id).display_name === 'Someone' ? 'That person' : person(core, id).display_name} cannot be picked: only people of ${project.name} who are not guests can.`);
      }
    }
  }
  session.audience = audience;
  session.shared_with = picked;
  update(core, session.id, { audience, shared_with: picked.map((id) => person(core, id)) });
  projectEvent(core, session, 'session.audience_changed', userId);
}

export function endSession(core: StoreCore, session: Session, userId: string | null): void {
  const record = recordOf(session);
  if (!isLive(record.state)) throw conflict('This session has ended already.', 'ended');
  const work = workOf(core, session.id);
  work.queued = null;
  work.turn = null;
  if (record.machine) runnerLink(core)?.send(record.machine.id, { type: 'end', session_id: session.id });
  setState(core, session, 'ended');
  work.open_ask = null;
  projectEvent(core, session, 'session.ended', userId);
}

export function continueSession(core: StoreCore, session: Session, userId: string): string {
  const record = recordOf(session);
  if (record.continued_in) return record.continued_in;
  if (isLive(record.state)) throw conflict('End this session before it is continued.', 'live');
  if (record.folder === '') throw conflict('The composer’s talk does not continue in a session.', 'words_only');
  if (record.branch_state !== 'open') throw conflict(`The branch ${record.branch} is ${record.branch_state}, so this session is not continued.`, 'branch_closed');
  if (!record.machine) throw conflict('Its machine was removed, so it cannot continue.', 'machine_removed');
  const machine = machineOf(core, record.machine.id);
  if (!machine?.online) throw conflict(`${record.machine.name} is offline.`, 'machine_offline');
  const project = projectById(core, session.project_id)!;
  const work = workOf(core, session.id);
  const text = [
    `Carry on from the earlier session “${record.title}”. Its conversation is above and its branch ${record.branch} is yours now, as it was left.`,
    `It was asked: ${work.first_prompt}`,
    'Read what it did, then finish the work.',
  ].join('\n\n');
  const next = startSession(
    core,
    userId,
    project,
    {
      prompt: text,
      machine_id: machine.id,
      agent: record.agent,
      folder: record.folder,
      environment: record.environment,
      task_number: record.task?.number ?? null,
      audience: record.audience === 'people' ? 'owner' : record.audience,
      attached: [],
    },
    session,
  );
  update(core, session.id, { continued_in: next.id });
  return next.id;
}

export async function discardSession(core: StoreCore, session: Session, userId: string): Promise<void> {
  const record = recordOf(session);
  if (isLive(record.state)) throw conflict('End this session before its work is thrown away.', 'live');
  if (record.folder === '' || record.branch === '') throw conflict('This session has no branch to throw away.', 'no_branch');
  if (record.branch_state !== 'open') throw conflict(`The branch ${record.branch} is ${record.branch_state} already.`, 'branch_closed');
  if (record.continued_in) throw conflict('Its branch moved to the newer session.', 'continued');
  const machine = record.machine ? machineOf(core, record.machine.id) : undefined;
  if (!machine?.online) throw conflict(`${record.machine?.name ?? 'Its machine'} is offline, so its branch cannot be thrown away now.`, 'machine_offline');
  const reply = await runnerLink(core)!.request(machine.id, { type: 'discard', folder: record.folder, branch: record.branch, session_id: session.id });
  if (reply.ok !== true) throw conflict(typeof reply.message === 'string' ? reply.message : 'The branch could not be thrown away.', 'runner_failed');
  const current = sessionById(core, session.id);
  if (!current || recordOf(current).branch_state !== 'open') return;
  update(core, session.id, { branch_state: 'discarded' });
  projectEvent(core, session, 'session.discarded', userId);
}

/** Agent settings change between turns: the new choice joins the events as the agent's options. */
export function setAgentOption(core: StoreCore, session: Session, optionId: string, value: string): void {
  const record = recordOf(session);
  if (record.state !== 'idle') throw conflict('Settings change between turns.', 'not_idle');
  const events = sessionEventsOf(core, session.id);
  let options: Record<string, unknown>[] | null = null;
  for (let i = events.length - 1; i >= 0 && !options; i--) {
    const u = events[i].update as { type?: string; options?: unknown } | undefined;
    if (u?.type === 'agent_options' && Array.isArray(u.options)) options = u.options as Record<string, unknown>[];
  }
  const option = options?.find((o) => o.id === optionId);
  if (!options || !option) throw badRequest(`The agent has no setting “${optionId}”.`);
  const choices = Array.isArray(option.choices) ? (option.choices as { value?: unknown }[]) : [];
  const allowed = option.switch === true ? ['true', 'false'] : choices.map((c) => String(c.value));
  if (!allowed.includes(value)) throw badRequest(`“${value}” is not a choice of ${String(option.name ?? optionId)}.`);
  const work = workOf(core, session.id);
  if (option.category === 'model') work.model = value;
  if (option.category === 'thought_level') work.effort = value;
  if (option.category === 'mode') work.mode = value;
  const next = options.map((o) => (o.id === optionId ? { ...o, current: value } : o));
  appendSessionEvent(core, session.id, { update: { type: 'agent_options', options: next } });
  if (record.machine) runnerLink(core)?.send(record.machine.id, { type: 'option', session_id: session.id, option_id: optionId, value });
}

// Lists

/** A project's sessions as the reader sees them: open records, and placeholders for the rest. */
export function listItems(core: StoreCore, userId: string, projectId: string): Record<string, unknown>[] {
  const sessions = allSessions(core).filter((s) => s.project_id === projectId);
  sessions.sort((a, b) => recordOf(b).updated_at.localeCompare(recordOf(a).updated_at));
  return sessions.map((s) => {
    const r = recordOf(s);
    if (canOpenSession(core, userId, s)) return { visibility: 'open', session: r };
    return {
      visibility: 'private',
      id: r.id,
      owner: r.owner,
      agent: r.agent,
      agent_name: r.agent_name,
      state: r.state,
      task: r.task,
      machine: r.machine?.name ?? null,
      files_changed: filesChanged(core, s.id),
      created_at: r.created_at,
      updated_at: r.updated_at,
    };
  });
}

function filesChanged(core: StoreCore, sessionId: string): number {
  const events = sessionEventsOf(core, sessionId);
  for (let i = events.length - 1; i >= 0; i--) {
    const u = events[i].update as { type?: string; files?: unknown } | undefined;
    if (u?.type === 'changes' && Array.isArray(u.files)) return u.files.length;
  }
  return 0;
}

export function recentSessions(core: StoreCore, userId: string, projectId: string): { session: SessionRecord; prompt: string }[] {
  return allSessions(core)
    .filter((s) => s.project_id === projectId && s.owner_id === userId && !recordOf(s).continues)
    .sort((a, b) => recordOf(b).created_at.localeCompare(recordOf(a).created_at))
    .slice(0, 10)
    .map((s) => ({ session: recordOf(s), prompt: workOf(core, s.id).first_prompt }));
}

// Machines, as their sessions see them

export function sessionsOnMachine(core: StoreCore, machineId: string): Session[] {
  return allSessions(core).filter((s) => recordOf(s).machine?.id === machineId);
}

/** How many of a machine's sessions are active now. */
export function busySessionsOn(core: StoreCore, machineId: string): number {
  return sessionsOnMachine(core, machineId).filter((s) => ACTIVE.has(recordOf(s).state)).length;
}

/** Sessions show their machine's new name. */
export function showMachineName(core: StoreCore, machine: MachineRecord): void {
  for (const session of sessionsOnMachine(core, machine.id)) {
    const shown = recordOf(session).machine!;
    updateSession(core, session.id, { machine: { ...shown, name: machine.name } });
  }
}

/** The machine was removed: each of its sessions is told (to stop it), then loses its machine. */
export function machineGone(core: StoreCore, machineId: string, onSessionStops: (sessionId: string) => void): void {
  for (const session of sessionsOnMachine(core, machineId)) {
    onSessionStops(session.id);
    updateSession(core, session.id, { machine: null });
  }
}

/** Every state change of a session, for the machine activity chart. */
export function timelineOf(core: StoreCore, sessionId: string): readonly { state: SessionState; at: number }[] {
  return state(core).work.get(sessionId)?.timeline ?? [];
}
