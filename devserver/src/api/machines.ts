import { fileURLToPath } from 'node:url';
import { Hono } from 'hono';
import type { Context } from 'hono';
import { badRequest, conflict } from '../http/errors.ts';
import { int, list, object, text, type Check } from '../http/schema.ts';
import {
  addedAgentId,
  agentView,
  changeTeamMachine,
  findAgent,
  machineView,
  myMachines,
  newJoinToken,
  ownMachine,
  readAgents,
  removeMachine,
  renameMachine,
  requireOnline,
  runnerLink,
  teamMachine,
  teamMachines,
  type MachineRecord,
} from '../store/machines.ts';
import {
  allSessions,
  busySessionsOn,
  endSession,
  isLive,
  machineGone,
  recordOf,
  sessionById,
  showMachineName,
  timelineOf,
} from '../store/sessions.ts';
import type { StoreCore } from '../store/core.ts';
import { sendMail } from '../store/mail.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';
import { filesAnswer } from './sessions.ts';

const nameField = text({ min: 1, max: 80 });
const commandField = text({ min: 1, max: 1000 });
const renameBody = object({ name: [nameField, 'The name'] });
const teamBody = object({
  name: [nameField, 'The name'],
  slots: [int({ min: 1, max: 64 }), 'The slots'],
  labels: [list(text({ min: 1, max: 40 }), { max: 30 }), 'The labels'],
});
const checkBody = object({ command: [commandField, 'The command'] });
const addBody = object({ name: [text({ min: 1, max: 40 }), 'The name'], command: [commandField, 'The command'] });

/** A check answer as the runner gave it, cut down to the fields the client reads. */
export const readCheck: Check<Record<string, unknown>> = (value) => {
  const o = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  const str = (v: unknown) => (typeof v === 'string' ? v.slice(0, 500) : null);
  switch (o.result) {
    case 'answered':
      return {
        result: 'answered',
        name: str(o.name),
        version: str(o.version),
        images: o.images === true,
        files: o.files === true,
        load_session: o.load_session === true,
        sign_in: Array.isArray(o.sign_in) ? o.sign_in.filter((s) => typeof s === 'string').slice(0, 10) : [],
      };
    case 'not_found':
      return { result: 'not_found', program: str(o.program) ?? '' };
    case 'no_answer':
      return { result: 'no_answer', seconds: typeof o.seconds === 'number' ? o.seconds : 0, last_line: str(o.last_line) };
    default:
      return { result: 'failed', message: str(o.message) ?? 'The check failed.' };
  }
};

async function ask(store: StoreCore, machine: MachineRecord, message: Record<string, unknown>): Promise<Record<string, unknown>> {
  requireOnline(machine);
  const link = runnerLink(store);
  if (!link) throw conflict(`${machine.name} is offline.`, 'machine_offline');
  return link.request(machine.id, message, 30_000);
}

/** The runner's answer to a change of its agents: its new list, or the reason it refused. */
function takeAgents(machine: MachineRecord, reply: Record<string, unknown>): void {
  if (reply.ok !== true) {
    throw badRequest(typeof reply.message === 'string' ? reply.message : 'It could not be added.');
  }
  machine.agents = readAgents(reply.agents);
}

function stopSessionsOn(store: StoreCore, sessionId: string): void {
  const session = sessionById(store, sessionId);
  if (!session || !isLive(recordOf(session).state)) return;
  endSession(store, session, null);
}

const HOUR = 3600_000;

/** The checkout this server runs from: its runner is `scripts/dovrel` there. */
const CHECKOUT = fileURLToPath(new URL('../../..', import.meta.url)).replace(/\/$/, '');

/** A word for a POSIX shell: as it is when it is plain, else single-quoted. */
export function shellWord(word: string): string {
  return /^[\w@%+=:,./-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
}

/** The lines a person runs on the machine: the runner of this checkout, against this server. */
function runnerLines(ctx: ApiContext) {
  const cd = `cd ${shellWord(CHECKOUT)}`;
  return {
    build: `${cd} && npm ci`,
    join: (token: string) => `${cd} && scripts/dovrel machine join ${shellWord(token)} --server ${shellWord(ctx.settings.publicUrl())}`,
  };
}

const UNDER_WAY = new Set(['starting', 'running', 'waiting_on_you']);

/**
 * The most runs under way at once on one machine in each local hour, as its slots count them:
 * runs one after another in the same hour take one slot, not one each.
 */
function runsAtOnce(timelines: (readonly { state: string; at: number }[])[], since: number, now: number, hourOf: (t: number) => number): number[] {
  const peaks = Array.from({ length: 24 }, () => 0);
  const points: [number, number][] = [];
  for (const timeline of timelines) {
    timeline.forEach((step, i) => {
      if (!UNDER_WAY.has(step.state)) return;
      const from = Math.max(step.at, since);
      // A run under way now holds its slot up to this moment.
      const to = i + 1 < timeline.length ? Math.min(timeline[i + 1].at, now) : now + 1;
      if (from < to) points.push([from, 1], [to, -1]);
    });
  }
  // At the same moment a run that ends frees its slot before one that starts takes it.
  points.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  let count = 0;
  points.forEach(([at, change], i) => {
    count += change;
    const until = points[i + 1]?.[0] ?? at;
    for (let t = at; t < until; t = (Math.floor(t / HOUR) + 1) * HOUR) peaks[hourOf(t)] = Math.max(peaks[hourOf(t)], count);
  });
  return peaks;
}

/** Runs and minutes per local hour of each machine, from the sessions' state changes. */
function activity(store: StoreCore, machines: MachineRecord[], since: number, offsetMinutes: number) {
  const now = store.nowMs();
  const hourOf = (t: number) => (((Math.floor((t + offsetMinutes * 60_000) / HOUR) % 24) + 24) % 24);
  return machines.map((machine) => {
    const hours = Array.from({ length: 24 }, () => ({ sessions: 0, working: 0, waiting: 0 }));
    let runs = 0;
    const timelines: (readonly { state: string; at: number }[])[] = [];
    for (const session of allSessions(store)) {
      const record = recordOf(session);
      if (record.machine?.id !== machine.id) continue;
      const created = Date.parse(record.created_at);
      if (created >= since) runs++;
      const timeline = timelineOf(store, session.id);
      timelines.push(timeline);
      timeline.forEach((step, i) => {
        const kind = step.state === 'starting' || step.state === 'running' ? 'working' : step.state === 'waiting_on_you' ? 'waiting' : null;
        if (!kind) return;
        let from = Math.max(step.at, since);
        const to = Math.min(timeline[i + 1]?.at ?? now, now);
        while (from < to) {
          const edge = Math.min(to, (Math.floor(from / HOUR) + 1) * HOUR);
          hours[hourOf(from)][kind] += (edge - from) / 60_000;
          from = edge;
        }
      });
    }
    runsAtOnce(timelines, since, now, hourOf).forEach((peak, hour) => (hours[hour].sessions = peak));
    for (const h of hours) {
      h.working = Math.round(h.working);
      h.waiting = Math.round(h.waiting);
    }
    return { machine_id: machine.id, runs, hours };
  });
}

/** Machines, runners and the agents on them. */
export function machineRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();
  const view = (machine: MachineRecord) => machineView(store, machine, busySessionsOn(store, machine.id));
  const mine = (c: Context) => {
    const user = signedIn(ctx, c);
    return { user, machine: ownMachine(store, user.id, c.req.param('machineId') ?? '') };
  };

  app.get('/machines', (c) => {
    const user = signedIn(ctx, c);
    return c.json(myMachines(store, user.id).map((m) => view(m)));
  });

  app.get('/machines/installer', (c) => {
    signedIn(ctx, c);
    // This server has no runner to download; the client then shows how to build it from source,
    // in the checkout the server runs from.
    return c.json({ command: null, targets: [], build: runnerLines(ctx).build });
  });

  app.post('/machines/installer/mail', (c) => {
    const user = signedIn(ctx, c);
    if (!ctx.settings.sendsEmail) throw badRequest('This server sends no email. Copy the lines from Add a machine instead.', 'no_email');
    sendMail(store, {
      to: user.email,
      subject: 'Add a machine to Dovrel Dore',
      text: [
        'On the computer you want to add, build the runner from the Dovrel Dore source:',
        runnerLines(ctx).build,
        '',
        'Then open Machines in the app, choose Add a machine, and run the join line it shows there.',
        'The join line works once, for 15 minutes, so it is not in this mail.',
      ].join('\n'),
    });
    return noContent(c);
  });

  const withCommand = (token: ReturnType<typeof newJoinToken>) => ({ ...token, command: runnerLines(ctx).join(token.token) });

  app.post('/machines/join-tokens', (c) => c.json(withCommand(newJoinToken(store, signedIn(ctx, c).id, null)), 201));

  app.get('/workspaces/:workspaceId/machines', (c) => {
    const user = signedIn(ctx, c);
    return c.json(teamMachines(store, user.id, c.req.param('workspaceId')).map((m) => view(m)));
  });

  app.get('/workspaces/:workspaceId/machines/activity', (c) => {
    const user = signedIn(ctx, c);
    const workspaceId = c.req.param('workspaceId');
    const team = teamMachines(store, user.id, workspaceId);
    const since = Date.parse(c.req.query('since') ?? '');
    if (Number.isNaN(since)) throw badRequest('“since” must be a time, like 2026-01-19T00:00:00Z.');
    const offsetText = c.req.query('offset') ?? '0';
    if (!/^-?\d{1,4}$/.test(offsetText) || Math.abs(Number(offsetText)) > 14 * 60) throw badRequest('“offset” must be minutes east of UTC.');
    const machines = [...myMachines(store, user.id), ...team.filter((m) => m.owner_id !== user.id)];
    return c.json({ machines: activity(store, machines, since, Number(offsetText)) });
  });

  app.post('/workspaces/:workspaceId/machines/join-tokens', (c) =>
    c.json(withCommand(newJoinToken(store, signedIn(ctx, c).id, c.req.param('workspaceId'))), 201),
  );

  app.patch('/workspaces/:workspaceId/machines/:machineId', async (c) => {
    const user = signedIn(ctx, c);
    const machine = teamMachine(store, user.id, c.req.param('workspaceId'), c.req.param('machineId'), true);
    changeTeamMachine(store, machine, await readBody(c, teamBody));
    showMachineName(store, machine);
    return noContent(c);
  });

  app.delete('/workspaces/:workspaceId/machines/:machineId', (c) => {
    const user = signedIn(ctx, c);
    const machine = teamMachine(store, user.id, c.req.param('workspaceId'), c.req.param('machineId'), true);
    removeMachine(store, machine);
    machineGone(store, machine.id, (id) => stopSessionsOn(store, id));
    return noContent(c);
  });

  app.patch('/machines/:machineId', async (c) => {
    const { machine } = mine(c);
    const { name } = await readBody(c, renameBody);
    renameMachine(store, machine, name);
    showMachineName(store, machine);
    return noContent(c);
  });

  app.delete('/machines/:machineId', (c) => {
    const { machine } = mine(c);
    removeMachine(store, machine);
    machineGone(store, machine.id, (id) => stopSessionsOn(store, id));
    return noContent(c);
  });

  app.post('/machines/:machineId/agents/check', async (c) => {
    const { machine } = mine(c);
    const { command } = await readBody(c, checkBody);
    const reply = await ask(store, machine, { type: 'check_agent', command });
    return c.json({ check: readCheck(reply.check, 'The check') });
  });

  app.post('/machines/:machineId/agents', async (c) => {
    const { machine } = mine(c);
    const { name, command } = await readBody(c, addBody);
    const id = addedAgentId(name);
    if (machine.agents.some((a) => a.id === id)) throw conflict(`${machine.name} has an agent called ${name} already.`, 'taken');
    takeAgents(machine, await ask(store, machine, { type: 'add_agent', id, name, command }));
    return c.json({ machine: view(machine), agent: agentView(findAgent(machine, id)) }, 201);
  });

  app.patch('/machines/:machineId/agents/:agentId', async (c) => {
    const { machine } = mine(c);
    const agent = findAgent(machine, c.req.param('agentId'));
    const { command } = await readBody(c, checkBody);
    if (!agent.added) throw badRequest(`${agent.name} was found on ${machine.name}; only agents added by command change their command.`);
    takeAgents(machine, await ask(store, machine, { type: 'add_agent', id: agent.id, name: agent.name, command }));
    return c.json({ machine: view(machine), agent: agentView(findAgent(machine, agent.id)) });
  });

  app.post('/machines/:machineId/agents/:agentId/check', async (c) => {
    const { machine } = mine(c);
    const agent = findAgent(machine, c.req.param('agentId'));
    if (!agent.added || !agent.command) throw badRequest(`${agent.name} was found on ${machine.name}; it has no command to check.`);
    const reply = await ask(store, machine, { type: 'check_agent', command: agent.command });
    return c.json({ check: readCheck(reply.check, 'The check'), command: agent.command });
  });

  app.delete('/machines/:machineId/agents/:agentId', async (c) => {
    const { machine } = mine(c);
    const agent = findAgent(machine, c.req.param('agentId'));
    if (!agent.added) throw badRequest(`${agent.name} was found on ${machine.name}; uninstall it there to take it away.`);
    takeAgents(machine, await ask(store, machine, { type: 'remove_agent', id: agent.id }));
    return noContent(c);
  });

  app.post('/machines/:machineId/look-again', async (c) => {
    const { machine } = mine(c);
    takeAgents(machine, await ask(store, machine, { type: 'look_again' }));
    return c.json({ machine: view(machine) });
  });

  app.get('/machines/:machineId/files', async (c) => {
    const { machine } = mine(c);
    const folder = c.req.query('folder') ?? '';
    if (!machine.shares.includes(folder)) throw badRequest(`${machine.name} does not share that folder.`);
    if (!machine.online) throw badRequest(`${machine.name} is offline, so the folder could not be read.`);
    const reply = await ask(store, machine, { type: 'files', folder, query: (c.req.query('query') ?? '').slice(0, 200) });
    return c.json(filesAnswer(folder, reply));
  });

  app.get('/machines/:machineId/branches', async (c) => {
    const { machine } = mine(c);
    const folder = c.req.query('folder') ?? '';
    if (!machine.shares.includes(folder)) throw badRequest(`${machine.name} does not share that folder.`);
    if (!machine.online) throw badRequest(`${machine.name} is offline, so its branches could not be read.`);
    return c.json(branchesAnswer(folder, await ask(store, machine, { type: 'branches', folder })));
  });

  return app;
}

/** A runner's branch list, checked: plain branch names only, the current one among them or null. */
export function branchesAnswer(folder: string, reply: Record<string, unknown>): { folder: string; branches: string[]; current: string | null } {
  if (reply.ok !== true) throw badRequest(typeof reply.message === 'string' ? reply.message : 'The branches could not be read.');
  const plain = (v: unknown): v is string => typeof v === 'string' && /^[A-Za-z0-9][A-Za-z0-9._/-]{0,199}$/.test(v) && !v.includes('..');
  const branches = Array.isArray(reply.branches) ? [...new Set(reply.branches.filter(plain))].slice(0, 500) : [];
  const current = plain(reply.current) && branches.includes(reply.current) ? reply.current : null;
  return { folder, branches, current };
}
