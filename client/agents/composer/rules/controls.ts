// Session controls for the owner: stop, the session menu, ending and continuing, and the agent
// pill of the new-session page.
import { agentListName, isActive, isLive, KNOWN_AGENTS } from '../../sessions/model/index.ts';
import type { PickMachine } from './pickers.ts';

export interface SessionFacts {
  state: string;
  owner: { id: string; display_name: string };
  folder: string;
  branch_state: string;
  continued_in: string | null;
  machine: { name: string; online: boolean } | null;
  agent: string;
  agent_name: string | null;
}

export const isOwner = (session: SessionFacts, meId: string | null): boolean => meId !== null && session.owner.id === meId;

export interface MenuItem {
  label: string;
  key: string | null;
  disabled: boolean;
  tip: string | null;
}

/** The session menu: review for everyone; rename, stop and end for the owner where they apply. */
export function sessionMenu(session: SessionFacts, meId: string | null, changedFiles: number): MenuItem[] {
  const items: MenuItem[] = [
    {
      label: 'Review the changes',
      key: null,
      disabled: changedFiles === 0,
      tip: changedFiles === 0 ? 'Nothing changed on the branch yet' : null,
    },
  ];
  if (!isOwner(session, meId)) return items;
  items.push({ label: 'Rename', key: 'F2', disabled: false, tip: null });
  if (isActive(session.state)) items.push({ label: 'Stop this turn', key: 'esc', disabled: false, tip: null });
  if (isLive(session.state)) items.push({ label: 'End session', key: null, disabled: false, tip: null });
  return items;
}

/** "Stop" in the header, for the owner of an active session. */
export const showsHeaderStop = (session: SessionFacts, meId: string | null): boolean => isOwner(session, meId) && isActive(session.state);

/** Escape stops the turn only when nothing else takes it. */
export function escapeStops(session: SessionFacts, meId: string | null, open: { menu: boolean; dialog: boolean; renaming: boolean }): boolean {
  return showsHeaderStop(session, meId) && !open.menu && !open.dialog && !open.renaming;
}

export function endDialog(agentName: string): { title: string; text: string; cancel: string; confirm: string } {
  return {
    title: 'End this session?',
    text: `${agentName} stops and nothing more can be sent here. The conversation and the branch stay as they are.`,
    cancel: 'Cancel',
    confirm: 'End session',
  };
}

export const END_FAILED = 'Could not end the session.';
export const RENAME_FAILED = 'The name was not kept';
export const CONTINUE_FAILED = 'The session did not continue';

export type ContinueAction = { enabled: true; action: 'open' | 'continue' } | { enabled: false; tip: string };

/** "Continue in a new session": offered once over, while the branch is still open. Null when not offered. */
export function continueAction(session: SessionFacts, meId: string | null): ContinueAction | null {
  if (isLive(session.state) || session.branch_state !== 'open') return null;
  if (!session.folder) return { enabled: false, tip: 'The composer\u2019s talk does not continue in a session' };
  if (!isOwner(session, meId)) return { enabled: false, tip: `Only ${session.owner.display_name.split(/\s/)[0]} can continue it` };
  if (session.continued_in) return { enabled: true, action: 'open' };
  if (!session.machine?.online) return { enabled: false, tip: `${session.machine?.name || 'Its machine'} is offline` };
  return { enabled: true, action: 'continue' };
}

export interface AgentPillRow {
  kind: 'machine' | 'agent' | 'missing' | 'empty' | 'add';
  label: string;
  detail: string;
  disabled: boolean;
  machineId?: string;
  agentId?: string;
}

/**
 * The agent pill: every machine ("On <machine>", " (offline)"), its agents, the known agents it
 * lacks as "not installed", and "Add an agent…". Agents of offline machines cannot be picked.
 */
export function agentPillRows(machines: readonly PickMachine[]): AgentPillRow[] {
  const rows: AgentPillRow[] = [];
  for (const m of machines) {
    rows.push({ kind: 'machine', label: `On ${m.name}${m.online ? '' : ' (offline)'}`, detail: '', disabled: true, machineId: m.id });
    if (m.agents.length === 0) rows.push({ kind: 'empty', label: 'No agents found on it', detail: '', disabled: true, machineId: m.id });
    for (const a of m.agents) {
      const detail = a.model ? (a.models?.find((x) => x.value === a.model)?.name ?? a.model) : a.added ? 'added by you' : (a.version ?? '');
      rows.push({ kind: 'agent', label: agentListName(a.id, a.name), detail, disabled: !m.online, machineId: m.id, agentId: a.id });
    }
    for (const known of KNOWN_AGENTS) {
      if (m.agents.some((a) => a.id === known.id)) continue;
      rows.push({ kind: 'missing', label: agentListName(known.id), detail: 'not installed', disabled: true, machineId: m.id, agentId: known.id });
    }
  }
  rows.push({ kind: 'add', label: 'Add an agent\u2026', detail: '', disabled: false });
  return rows;
}

/** The model or effort list's head: "<agent> on <machine>". */
export const pickerHead = (agent: string, machine: string): string => `${agent} on ${machine}`;
