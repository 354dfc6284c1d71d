// Billing: what the workspace used this month, read from `workspaceUsage`, and the figures drawn from it.
import { list, num, obj, str } from './read.ts';

export interface BotRunRow {
  project_name: string;
  runs: number;
  cost_usd: number | null;
}

export interface Usage {
  since: string;
  admins: number;
  members: number;
  guests: number;
  team_machines: { id: string; name: string }[];
  bot_runs: BotRunRow[];
  reported_usd: number;
}

export function readUsage(answer: unknown): Usage {
  const a = obj(answer);
  return {
    since: str(a.since) ?? '',
    admins: num(a.admins),
    members: num(a.members),
    guests: num(a.guests),
    team_machines: list(a.team_machines).map((m) => ({ id: str(obj(m).id) ?? '', name: str(obj(m).name) ?? '' })),
    bot_runs: list(a.bot_runs).map((r) => {
      const row = obj(r);
      const cost = row.cost_usd;
      return {
        project_name: str(row.project_name) ?? '',
        runs: num(row.runs),
        cost_usd: typeof cost === 'number' && Number.isFinite(cost) ? cost : null,
      };
    }),
    reported_usd: num(a.reported_usd),
  };
}

export const TICKS = 14;

/** Ticks of a count: one per item, at most 14. */
export function countTicks(count: number): number {
  return Math.max(0, Math.min(TICKS, Math.floor(count)));
}

/** Ticks of a scaled value: none for 0, else its share of the scale in 14ths, at least 1 and at most 14. */
export function scaledTicks(value: number, scale: number): number {
  if (!(value > 0)) return 0;
  return Math.max(1, Math.min(TICKS, Math.round((value / scale) * TICKS)));
}

export function money(value: number): string {
  return `$${value.toFixed(2)}`;
}

const MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];

/** "1 to 18 December": the month so far, on the server's UTC calendar. */
export function monthSoFar(since: string, now: Date): string {
  const start = new Date(since);
  const first = Number.isNaN(start.getTime()) ? 1 : start.getUTCDate();
  return `${first} to ${now.getUTCDate()} ${MONTHS[now.getUTCMonth()]}`;
}

export interface Figure {
  label: string;
  value: string;
  sub: string;
  ticks: number;
}

export function figures(usage: Usage, workspaceName: string): Figure[] {
  const people = usage.admins + usage.members + usage.guests;
  const runs = usage.bot_runs.reduce((sum, r) => sum + r.runs, 0);
  return [
    { label: 'People', value: String(people), sub: `in ${workspaceName}`, ticks: countTicks(people) },
    { label: 'Team machines', value: String(usage.team_machines.length), sub: 'added', ticks: countTicks(usage.team_machines.length) },
    { label: 'Bot runs', value: String(runs), sub: 'this month', ticks: scaledTicks(runs, 200) },
    { label: 'Agents reported', value: money(usage.reported_usd), sub: 'cost', ticks: scaledTicks(usage.reported_usd, 60) },
  ];
}

export interface ProjectCost {
  project_name: string;
  runs: number;
  /** Money, or "none" when no run of the project reported a cost. */
  cost: string;
}

/** One row per project: its runs and the cost its runs reported, most runs first. */
export function costByProject(rows: readonly BotRunRow[]): ProjectCost[] {
  const byProject = new Map<string, { runs: number; cost: number | null }>();
  for (const row of rows) {
    const held = byProject.get(row.project_name) ?? { runs: 0, cost: null };
    held.runs += row.runs;
    if (row.cost_usd !== null) held.cost = (held.cost ?? 0) + row.cost_usd;
    byProject.set(row.project_name, held);
  }
  return [...byProject.entries()]
    .map(([project_name, v]) => ({ project_name, runs: v.runs, cost: v.cost === null ? 'none' : money(v.cost) }))
    .sort((a, b) => b.runs - a.runs || a.project_name.localeCompare(b.project_name));
}
