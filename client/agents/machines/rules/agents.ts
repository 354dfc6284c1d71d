// Agents on machines: the "Add an agent" list, checking an agent's command, and the Agent keys table.
import { agentListName, agentName, KNOWN_AGENTS } from '../../sessions/model/index.ts';
import type { AgentCheck, Machine } from './types.ts';

export type AgentPill = 'ready' | 'offline' | 'not on yours' | 'not installed';

export interface AgentRow {
  id: string;
  name: string;
  where: string;
  pill: AgentPill;
}

/** The five known agents and every other agent found on my machines and the team's (online machines first). */
export function addAgentRows(mine: readonly Machine[], team: readonly Machine[]): AgentRow[] {
  const mineIds = new Set(mine.map((m) => m.id));
  const all = [...mine, ...team.filter((m) => !mineIds.has(m.id))].sort((a, b) => Number(b.online) - Number(a.online));
  const ids: string[] = KNOWN_AGENTS.map((a) => a.id);
  const names = new Map<string, string>();
  for (const m of all) {
    for (const a of m.agents) {
      if (!ids.includes(a.id)) ids.push(a.id);
      if (a.name && !names.has(a.id)) names.set(a.id, a.name);
    }
  }
  return ids.map((id) => {
    const on = all.filter((m) => m.agents.some((a) => a.id === id));
    const onMine = on.filter((m) => mineIds.has(m.id));
    let pill: AgentPill = 'not installed';
    if (onMine.some((m) => m.online)) pill = 'ready';
    else if (onMine.length > 0) pill = 'offline';
    else if (on.length > 0) pill = 'not on yours';
    return { id, name: agentListName(id, names.get(id)), where: on.length === 0 ? 'nowhere yet' : on.map((m) => m.name).join(', '), pill };
  });
}

/** The first agent id on the machines that was not there before. */
export function newAgent(before: readonly Machine[], after: readonly Machine[], onlyAdded = false): string | null {
  const had = new Set(before.flatMap((m) => m.agents.map((a) => `${m.id}/${a.id}`)));
  for (const m of after) {
    for (const a of m.agents) if (!had.has(`${m.id}/${a.id}`) && (!onlyAdded || a.added)) return a.id;
  }
  return null;
}

function abilities(check: Extract<AgentCheck, { result: 'answered' }>): string {
  const takes = check.images && check.files ? 'Takes pictures and files' : check.images ? 'Takes pictures' : check.files ? 'Takes files' : 'Takes words only';
  return takes + (check.load_session ? ' \u00b7 can pick a session up again' : '');
}

export interface CheckText {
  ok: boolean;
  title: string;
  lines: string[];
}

/** The texts of a check result in the add-by-command dialog. */
export function checkText(check: AgentCheck, machine: string): CheckText {
  switch (check.result) {
    case 'answered': {
      const signIns =
        check.sign_in.length > 0
          ? [`Its sign-ins: ${check.sign_in.map((s) => `\u201c${s}\u201d`).join(', ')}. Whether it is signed in shows when a session starts.`]
          : [];
      if (!check.name) return { ok: true, title: 'It answered', lines: [`It did not give a name, so type one above. ${abilities(check)}.`, ...signIns] };
      return { ok: true, title: `It answered as ${[check.name, check.version].filter((p) => p).join(' ')}`, lines: [abilities(check), ...signIns] };
    }
    case 'not_found':
      return { ok: false, title: `${check.program} was not found on ${machine}`, lines: ['Install it there, or give the full path to it.'] };
    case 'no_answer':
      return {
        ok: false,
        title: 'It started but did not answer as an agent',
        lines: [`Nothing came back in ${check.seconds} seconds.${check.last_line ? ` The last thing it printed: ${check.last_line}` : ''}`],
      };
    case 'failed':
      return { ok: false, title: 'It could not be checked', lines: [check.message] };
  }
}

export function offlineCheckText(machine: string): CheckText {
  return { ok: false, title: `${machine} is offline`, lines: ['An agent can be added when it is back.'] };
}

/** A check result belongs to the exact command it checked. */
export interface CheckedCommand {
  command: string;
  check: AgentCheck;
}

export function currentCheck(checked: CheckedCommand | null, command: string): AgentCheck | null {
  return checked && checked.command === command.trim() ? checked.check : null;
}

/** "Add agent" needs an answered check of this very command, a name, and the machine online. */
export function canAddAgent(checked: CheckedCommand | null, command: string, name: string, online: boolean): boolean {
  return currentCheck(checked, command)?.result === 'answered' && name.trim() !== '' && name.trim().length <= 40 && online;
}

/** The toast of "Check again" on an added agent. */
export function recheckToast(name: string, check: AgentCheck, machine: string): { ok: boolean; title: string; detail: string } {
  switch (check.result) {
    case 'answered':
      return { ok: true, title: `${name} still answers`, detail: `${[check.name || name, check.version].filter((p) => p).join(' ')} on ${machine}` };
    case 'not_found':
      return { ok: false, title: `${name} did not answer`, detail: `${check.program} was not found on ${machine}` };
    case 'no_answer':
      return {
        ok: false,
        title: `${name} did not answer`,
        detail: check.last_line ? `It started but did not answer. It printed: ${check.last_line}` : `It started but did not answer in ${check.seconds} seconds`,
      };
    case 'failed':
      return { ok: false, title: `${name} did not answer`, detail: check.message };
  }
}

export const INSTALL_LINES: Record<string, string> = {
  'claude-code': 'npm install -g @anthropic-ai/claude-code',
  codex: 'npm install -g @openai/codex',
  gemini: 'npm install -g @google/gemini-cli',
  opencode: 'npm install -g opencode-ai',
  kiro: 'curl -fsSL https://cli.kiro.dev/install | bash',
};

export interface KeysTable {
  agents: { id: string; name: string }[];
  columns: string;
  rows: { machine: Machine; tag: 'team' | 'you' | null; whose: string; cells: ('signed in' | 'not signed in')[] }[];
}

/**
 * The Agent keys table: team machines first, then mine, then others' personal machines; one
 * column for each of the first four agents met.
 */
export function agentKeysTable(team: readonly Machine[], personal: readonly Machine[], meId: string | null): KeysTable {
  const mine = personal.filter((m) => !m.owner || m.owner.id === meId);
  const others = personal.filter((m) => m.owner && m.owner.id !== meId);
  const ordered = [...team, ...mine, ...others];
  const agents: { id: string; name: string }[] = [];
  for (const m of ordered) {
    for (const a of m.agents) {
      if (agents.length < 4 && !agents.some((x) => x.id === a.id)) agents.push({ id: a.id, name: agentName(a.id, a.name) });
    }
  }
  return {
    agents,
    columns: ['minmax(0, 1fr)', ...agents.map(() => '190px')].join(' '),
    rows: ordered.map((machine) => {
      const isTeam = machine.workspace_id !== null && team.includes(machine);
      const isMine = !isTeam && (!machine.owner || machine.owner.id === meId);
      return {
        machine,
        tag: isTeam ? 'team' : isMine ? 'you' : null,
        whose: isTeam ? '' : isMine ? 'yours' : `${(machine.owner?.display_name ?? '').split(/\s/)[0]}\u2019s`,
        cells: agents.map((a) => (machine.agents.some((x) => x.id === a.id) ? 'signed in' : 'not signed in')),
      };
    }),
  };
}

/** Where "claude login" is suggested: the first machine without agents, else the first machine. */
export function signInHint(machines: readonly Machine[]): string {
  const machine = machines.find((m) => m.agents.length === 0) ?? machines[0];
  return machine ? `on ${machine.name}, or each agent\u2019s own sign-in command` : 'on the machine, with each agent\u2019s own command';
}
