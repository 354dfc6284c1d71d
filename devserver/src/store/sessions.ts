// Agent sessions: the record, the seven states and the rules of who may open and steer them.
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { sessionName } from '../text/session-name.ts';
import { machineOf, mayUseMachine, runnerLink, type MachineRecord } from './machines.ts';
import { newId } from './secrets.ts';
import type { Store } from './store.ts';
import type { Person, Project, Session } from './types.ts';
import { tasksFromLog } from './views.ts';

export type SessionState = 'starting' | 'running' | 'waiting_on_you' | 'idle' | 'machine_offline' | 'failed' | 'ended';
export type Audience = 'owner' | 'people' | 'project';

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
  watch: null;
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
  turn: { text: string; first: boolean; taken: boolean; resumes?: number } | null;
  /** Time spent in each state, for the machine activity chart. */
  timeline: { state: SessionState; at: number }[];
}

export interface SessionTemplate {
  id: string;
  project_id: string;
  name: string;
  body: string;
  made_by: string;
  created_at: string;
}

/** The sessions area of the store: work beside the records, and the project templates. */
export class SessionArea {
  work = new Map<string, SessionWork>();
  templates: SessionTemplate[] = [];

  clear(): void {
    this.work.clear();
    this.templates = [];
  }
}

export const recordOf = (session: Session): SessionRecord => session.record as unknown as SessionRecord;

export function workOf(store: Store, sessionId: string): SessionWork {
  const work = store.sessionArea.work.get(sessionId);
  if (!work) throw notFound('That session does not exist.');
  return work;
}

/** The session when the person may open it; 404 otherwise, the same as for an unknown id. */
export function openSession(store: Store, userId: string, sessionId: string): Session {
  const session = store.sessions.get(sessionId);
  if (!session || !store.canOpenSession(userId, session)) throw notFound('That session does not exist, or you cannot open it.');
  return session;
}

export function firstName(person: Person): string {
  return person.display_name.split(' ')[0] || person.display_name;
}

/** Owner-only controls: others get a refusal that names the owner. */
export function ownSession(store: Store, userId: string, sessionId: string, doing: string): Session {
  const session = openSession(store, userId, sessionId);
  if (session.owner_id !== userId) {
    throw forbidden(`Only ${firstName(store.person(session.owner_id))} can ${doing}: it is their session.`);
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

export function projectEvent(store: Store, session: Session, kind: string, actorId: string | null, extra: Record<string, unknown> = {}): void {
  store.appendEvent(session.project_id, kind, actorId, { ...eventPayload(recordOf(session)), ...extra });
}

export function update(store: Store, sessionId: string, fields: Partial<SessionRecord>): void {
  store.updateSession(sessionId, { ...fields, updated_at: store.now() });
}

/** Moves a session to a state, tells the project, and writes ended and failed into its events. */
export function setState(store: Store, session: Session, state: SessionState, detail: string | null = null): void {
  const before = recordOf(session).state;
  if (before === state) return;
  update(store, session.id, { state });
  workOf(store, session.id).timeline.push({ state, at: store.nowMs() });
  if (state === 'failed' || state === 'ended') {
    store.appendSessionEvent(session.id, { update: state === 'failed' ? { type: 'state', state, detail } : { type: 'state', state } });
  }
  if (state !== 'ended') projectEvent(store, session, 'session.state_changed', null, detail ? { detail } : {});
}

export function taskOf(store: Store, project: Project, number: number | null): SessionRecord['task'] {
  if (number === null) return null;
  const task = tasksFromLog(store, project.id).get(number);
  if (!task) throw notFound(`${project.key}-${number} is not a task of ${project.name}.`);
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
}

export function startSession(store: Store, userId: string, project: Project, input: StartInput, continues?: Session): Session {
  const machine = machineOf(store, input.machine_id);
  if (!machine || !mayUseMachine(store, userId, machine)) throw notFound('That machine does not exist, or it is not yours.');
  const agent = machine.agents.find((a) => a.id === input.agent);
  if (!agent) throw badRequest(`${machine.name} has no agent “${input.agent}”. Pick one it has.`);
  if (input.folder !== '' && !machine.shares.includes(input.folder)) {
    throw badRequest(`${machine.name} does not share ${input.folder}. Share it with dovrel machine share ${input.folder}, then restart its runner.`);
  }
  const task = taskOf(store, project, input.task_number);
  const earlier = continues ? recordOf(continues) : null;
  const id = newId('s');
  const now = store.now();
  const title = earlier ? earlier.title : input.title || titleFromPrompt(input.prompt);
  const record: SessionRecord = {
    id,
    project_id: project.id,
    title,
    state: 'starting',
    owner: store.person(userId),
    agent: agent.id,
    agent_name: agent.name,
    machine: { id: machine.id, name: machine.name, online: machine.online },
    folder: input.folder,
    branch: earlier ? earlier.branch : input.folder === '' ? '' : branchName(title, id),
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
  store.sessionArea.work.set(id, {
    first_prompt: input.prompt,
    model: input.model ?? null,
    effort: input.effort ?? null,
    mode: null,
    queued: null,
    open_ask: null,
    turn: null,
    timeline: [{ state: 'starting', at: store.nowMs() }],
  });
  store.addSession(session);
  projectEvent(store, session, 'session.started', userId);
  dispatchTurn(store, session, input.prompt, input.attached, true);
  return session;
}

/** Hands a turn to the runner: the prompt joins the events, and the runner gets all it needs to play it. */
export function dispatchTurn(store: Store, session: Session, text: string, attached: Attached[], first: boolean): void {
  const record = recordOf(session);
  const work = workOf(store, session.id);
  store.appendSessionEvent(session.id, { update: { type: 'prompt', text, attached } });
  work.turn = { text, first, taken: false };
  const machine = record.machine ? machineOf(store, record.machine.id) : undefined;
  if (!machine?.online) {
    setState(store, session, 'machine_offline');
    return;
  }
  setState(store, session, first ? 'starting' : 'running');
  sendTurn(store, session, machine);
}

export function sendTurn(store: Store, session: Session, machine: MachineRecord): void {
  const record = recordOf(session);
  const work = workOf(store, session.id);
  if (!work.turn) return;
  runnerLink(store)?.send(machine.id, {
    type: 'turn',
    session: {
      id: session.id,
      title: record.title,
      agent: record.agent,
      folder: record.folder,
      branch: record.branch,
      continues: record.continues,
      model: work.model,
      effort: work.effort,
      mode: work.mode,
    },
    text: work.turn.text,
    first: work.turn.first,
    resumes: work.turn.resumes ?? 0,
    // Turns are counted by the prompts so far, so a restarted runner numbers on where it was.
    number: (store.sessionEvents.get(session.id) ?? []).filter((e) => (e.update as { type?: string } | undefined)?.type === 'prompt').length,
  });
}

/** The steps of the turn in flight that never finished. */
function openSteps(store: Store, sessionId: string): string[] {
  const events = store.sessionEvents.get(sessionId) ?? [];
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
export function resumeCutOff(store: Store, session: Session, machine: MachineRecord): void {
  const work = workOf(store, session.id);
  if (!work.turn) return;
  for (const id of openSteps(store, session.id)) {
    store.appendSessionEvent(session.id, { update: { type: 'tool_update', id, status: 'failed', output: `Cut off when ${machine.name} went offline.` } });
  }
  if (work.open_ask) {
    store.appendSessionEvent(session.id, { update: { type: 'permission_resolved', request_id: work.open_ask.request_id, option_id: null } });
    work.open_ask = null;
  }
  store.appendSessionEvent(session.id, {
    update: { type: 'error', message: `${machine.name} went offline in the middle of this turn. It is back, so the agent picks up where it stopped.` },
  });
  work.turn = { ...work.turn, taken: false, resumes: (work.turn.resumes ?? 0) + 1 };
  setState(store, session, 'running');
  sendTurn(store, session, machine);
}

/** The session became idle: the queued message, if any, goes now. */
export function turnOver(store: Store, session: Session, state: 'idle' | 'failed', detail: string | null): void {
  const work = workOf(store, session.id);
  work.turn = null;
  if (work.open_ask) {
    store.appendSessionEvent(session.id, { update: { type: 'permission_resolved', request_id: work.open_ask.request_id, option_id: null } });
    work.open_ask = null;
  }
  setState(store, session, state, detail);
  if (state === 'idle' && work.queued) {
    const queued = work.queued;
    work.queued = null;
    dispatchTurn(store, session, queued.text, queued.attached, false);
  }
}

// Steering, by the owner

export function prompt(store: Store, session: Session, text: string, attached: Attached[]): void {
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
  dispatchTurn(store, session, text, attached, false);
}

export function queue(store: Store, session: Session, text: string, attached: Attached[]): void {
  const state = recordOf(session).state;
  if (!isLive(state)) throw conflict('This session has ended, so nothing more can be sent here.', 'ended');
  const work = workOf(store, session.id);
  work.queued = { text, attached };
  if (state === 'idle') {
    work.queued = null;
    dispatchTurn(store, session, text, attached, false);
  }
}

export function answer(store: Store, session: Session, requestId: string, optionId: string | null): void {
  const work = workOf(store, session.id);
  const ask = work.open_ask;
  if (!ask || ask.request_id !== requestId) throw conflict('That question is not open any more.', 'not_open');
  if (optionId !== null && !ask.options.some((o) => o.id === optionId)) throw badRequest('That answer is not one of the choices.');
  work.open_ask = null;
  store.appendSessionEvent(session.id, { update: { type: 'permission_resolved', request_id: requestId, option_id: optionId } });
  const machine = recordOf(session).machine;
  if (machine) runnerLink(store)?.send(machine.id, { type: 'answer', session_id: session.id, request_id: requestId, option_id: optionId });
  if (recordOf(session).state === 'waiting_on_you') setState(store, session, 'running');
}

export function cancel(store: Store, session: Session): void {
  const record = recordOf(session);
  if (!ACTIVE.has(record.state)) throw conflict('Nothing is running to stop.', 'not_active');
  if (record.machine) runnerLink(store)?.send(record.machine.id, { type: 'cancel', session_id: session.id });
}

export function rename(store: Store, session: Session, userId: string, title: string): void {
  const from = recordOf(session).title;
  if (from === title) return;
  update(store, session.id, { title });
  store.appendSessionEvent(session.id, { update: { type: 'renamed', from } });
  projectEvent(store, session, 'session.renamed', userId);
}

/** The agent names its session once, at the start of its first turn. */
export function agentNames(store: Store, session: Session, title: string): void {
  update(store, session.id, { title });
  projectEvent(store, session, 'session.renamed', null);
}

export function setAudience(store: Store, session: Session, userId: string, audience: Audience, people: string[]): void {
  const project = store.projects.get(session.project_id)!;
  const picked = [...new Set(people)];
  if (audience !== 'people' && picked.length > 0) throw badRequest('People are picked only for “people”.');
  if (audience === 'people') {
    if (picked.length === 0) throw badRequest('Pick at least one person, or make it private.');
    for (const id of picked) {
      const member = store.membership(project.workspace_id, id);
      if (id === session.owner_id || !member || member.role === 'guest' || !store.canOpen(id, project)) {
        throw badRequest(`${store.person(id).display_name === 'Someone' ? 'That person' : store.person(id).display_name} cannot be picked: only people of ${project.name} who are not guests can.`);
      }
    }
  }
  session.audience = audience;
  session.shared_with = picked;
  update(store, session.id, { audience, shared_with: picked.map((id) => store.person(id)) });
  projectEvent(store, session, 'session.audience_changed', userId);
}

export function endSession(store: Store, session: Session, userId: string | null): void {
  const record = recordOf(session);
  if (!isLive(record.state)) throw conflict('This session has ended already.', 'ended');
  const work = workOf(store, session.id);
  work.queued = null;
  work.turn = null;
  if (record.machine) runnerLink(store)?.send(record.machine.id, { type: 'end', session_id: session.id });
  setState(store, session, 'ended');
  work.open_ask = null;
  projectEvent(store, session, 'session.ended', userId);
}

export function continueSession(store: Store, session: Session, userId: string): string {
  const record = recordOf(session);
  if (record.continued_in) return record.continued_in;
  if (isLive(record.state)) throw conflict('End this session before it is continued.', 'live');
  if (record.folder === '') throw conflict('The composer’s talk does not continue in a session.', 'words_only');
  if (record.branch_state !== 'open') throw conflict(`The branch ${record.branch} is ${record.branch_state}, so this session is not continued.`, 'branch_closed');
  if (!record.machine) throw conflict('Its machine was removed, so it cannot continue.', 'machine_removed');
  const machine = machineOf(store, record.machine.id);
  if (!machine?.online) throw conflict(`${record.machine.name} is offline.`, 'machine_offline');
  const project = store.projects.get(session.project_id)!;
  const work = workOf(store, session.id);
  const text = [
    `Carry on from the earlier session “${record.title}”. Its conversation is above and its branch ${record.branch} is yours now, as it was left.`,
    `It was asked: ${work.first_prompt}`,
    'Read what it did, then finish the work.',
  ].join('\n\n');
  const next = startSession(
    store,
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
  update(store, session.id, { continued_in: next.id });
  return next.id;
}

export async function discardSession(store: Store, session: Session, userId: string): Promise<void> {
  const record = recordOf(session);
  if (isLive(record.state)) throw conflict('End this session before its work is thrown away.', 'live');
  if (record.folder === '' || record.branch === '') throw conflict('This session has no branch to throw away.', 'no_branch');
  if (record.branch_state !== 'open') throw conflict(`The branch ${record.branch} is ${record.branch_state} already.`, 'branch_closed');
  if (record.continued_in) throw conflict('Its branch moved to the newer session.', 'continued');
  const machine = record.machine ? machineOf(store, record.machine.id) : undefined;
  if (!machine?.online) throw conflict(`${record.machine?.name ?? 'Its machine'} is offline, so its branch cannot be thrown away now.`, 'machine_offline');
  const reply = await runnerLink(store)!.request(machine.id, { type: 'discard', folder: record.folder, branch: record.branch, session_id: session.id });
  if (reply.ok !== true) throw conflict(typeof reply.message === 'string' ? reply.message : 'The branch could not be thrown away.', 'runner_failed');
  const current = store.sessions.get(session.id);
  if (!current || recordOf(current).branch_state !== 'open') return;
  update(store, session.id, { branch_state: 'discarded' });
  projectEvent(store, session, 'session.discarded', userId);
}

/** Agent settings change between turns: the new choice joins the events as the agent's options. */
export function setAgentOption(store: Store, session: Session, optionId: string, value: string): void {
  const record = recordOf(session);
  if (record.state !== 'idle') throw conflict('Settings change between turns.', 'not_idle');
  const events = store.sessionEvents.get(session.id) ?? [];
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
  const work = workOf(store, session.id);
  if (option.category === 'model') work.model = value;
  if (option.category === 'thought_level') work.effort = value;
  if (option.category === 'mode') work.mode = value;
  const next = options.map((o) => (o.id === optionId ? { ...o, current: value } : o));
  store.appendSessionEvent(session.id, { update: { type: 'agent_options', options: next } });
  if (record.machine) runnerLink(store)?.send(record.machine.id, { type: 'option', session_id: session.id, option_id: optionId, value });
}

// Lists

/** A project's sessions as the reader sees them: open records, and placeholders for the rest. */
export function listItems(store: Store, userId: string, projectId: string): Record<string, unknown>[] {
  const sessions = [...store.sessions.values()].filter((s) => s.project_id === projectId);
  sessions.sort((a, b) => recordOf(b).updated_at.localeCompare(recordOf(a).updated_at));
  return sessions.map((s) => {
    const r = recordOf(s);
    if (store.canOpenSession(userId, s)) return { visibility: 'open', session: r };
    return {
      visibility: 'private',
      id: r.id,
      owner: r.owner,
      agent: r.agent,
      agent_name: r.agent_name,
      state: r.state,
      task: r.task,
      machine: r.machine?.name ?? null,
      files_changed: filesChanged(store, s.id),
      created_at: r.created_at,
      updated_at: r.updated_at,
    };
  });
}

function filesChanged(store: Store, sessionId: string): number {
  const events = store.sessionEvents.get(sessionId) ?? [];
  for (let i = events.length - 1; i >= 0; i--) {
    const u = events[i].update as { type?: string; files?: unknown } | undefined;
    if (u?.type === 'changes' && Array.isArray(u.files)) return u.files.length;
  }
  return 0;
}

export function recentSessions(store: Store, userId: string, projectId: string): { session: SessionRecord; prompt: string }[] {
  return [...store.sessions.values()]
    .filter((s) => s.project_id === projectId && s.owner_id === userId && !recordOf(s).continues)
    .sort((a, b) => recordOf(b).created_at.localeCompare(recordOf(a).created_at))
    .slice(0, 10)
    .map((s) => ({ session: recordOf(s), prompt: workOf(store, s.id).first_prompt }));
}
