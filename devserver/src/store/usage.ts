// What a workspace used this month, for its admins: people by role, team machines, bot runs and the
// cost agents reported. Bots are not on this server yet, so no bot has run.
import { forbidden } from '../http/errors.ts';
import type { StoreCore } from './core.ts';
import { teamMachines } from './machines.ts';
import { allProjects } from './projects.ts';
import { allSessions, recordOf, sessionEventsOf } from './sessions.ts';
import { membersOf, workspaceFor } from './workspaces.ts';

/** The start of the month the time falls in, 00:00 UTC on the 1st. */
export function monthStart(ms: number): Date {
  const d = new Date(ms);
  return new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), 1));
}

/** The cost the session's agent reported last, in dollars, or null when it reported none. */
function reportedCost(core: StoreCore, sessionId: string): number | null {
  const events = sessionEventsOf(core, sessionId);
  for (let i = events.length - 1; i >= 0; i--) {
    const u = events[i].update as { type?: string; cost?: { amount?: unknown; currency?: unknown } } | undefined;
    if (u?.type !== 'context_usage' || !u.cost || typeof u.cost.amount !== 'number' || !Number.isFinite(u.cost.amount)) continue;
    return String(u.cost.currency ?? 'USD').toUpperCase() === 'USD' ? u.cost.amount : null;
  }
  return null;
}

export function workspaceUsage(core: StoreCore, userId: string, workspaceId: string) {
  const { workspace, membership } = workspaceFor(core, userId, workspaceId);
  if (membership.role !== 'admin') throw forbidden(`Only admins of ${workspace.name} see what it used.`);
  const since = monthStart(core.nowMs());
  const members = membersOf(core, workspace.id);
  const count = (role: string) => members.filter((m) => m.role === role).length;
  const projects = new Set(allProjects(core).filter((p) => p.workspace_id === workspace.id).map((p) => p.id));
  let reported = 0;
  for (const session of allSessions(core)) {
    if (!projects.has(session.project_id) || Date.parse(recordOf(session).created_at) < since.getTime()) continue;
    reported += reportedCost(core, session.id) ?? 0;
  }
  return {
    since: since.toISOString(),
    admins: count('admin'),
    members: count('member'),
    guests: count('guest'),
    team_machines: teamMachines(core, userId, workspace.id).map((m) => ({ id: m.id, name: m.name })),
    bot_runs: [] as { project_name: string; bot_name: string; runs: number; cost_usd: number | null }[],
    reported_usd: Math.round(reported * 100) / 100,
  };
}
