// The demo's context and record: every decision its logs tell of becomes a record, and each demo
// project gets memory lines, some kept and some waiting for review.
import type { StoreCore } from './core.ts';
import { userByEmail } from './auth.ts';
import { allProjects } from './projects.ts';
import { adoptLoggedDecisions } from './record-decisions.ts';
import { reviewMemory, suggestMemory, writeMemory } from './record-memory.ts';

const HOUR = 3_600_000;


interface SeedLine {
  text: string;
  by: string;
  /** Hours ago. */
  at: number;
  /** Who accepted it, hours ago; absent while it waits. */
  kept?: { by: string; at: number };
  from: 'hand' | 'session' | 'browser' | 'thread';
  agent?: string;
}

const LINES: Record<string, SeedLine[]> = {
  STO: [
    { text: 'Prices are shown with the currency sign before the amount, as `€12.50`, in every locale.', by: 'robin', at: 12 * 24, from: 'hand' },
    { text: 'Run `npm run test:e2e -- --project=mobile` before touching the cart drawer; the desktop run misses the phone layout.', by: 'tomas', at: 8 * 24, from: 'session', agent: 'Claude Code', kept: { by: 'robin', at: 8 * 24 - 2 } },
    { text: 'Product photos come from the CDN at 2x; never commit image files to the repository.', by: 'maya', at: 5 * 24, from: 'thread', kept: { by: 'maya', at: 5 * 24 - 1 } },
    { text: 'The checkout page must stay usable with scripts blocked up to the payment step.', by: 'tomas', at: 20, from: 'session', agent: 'Codex' },
    { text: 'Search results keep sold-out items after the ones in stock.', by: 'robin', at: 3, from: 'session', agent: 'Claude Code' },
  ],
  BIL: [
    { text: 'Amounts are integers in cents; `Money.of()` is the only way to make one.', by: 'maya', at: 18 * 24, from: 'hand' },
    { text: 'The ledger service answers slowly on Mondays at 09:00 UTC while it closes the week; retry with backoff, never in a loop.', by: 'maya', at: 30, from: 'session', agent: 'Claude Code' },
  ],
};

const CAST: Record<string, string> = {
  robin: 'demo@dovrel.test',
  maya: 'maya@dovrel.test',
  tomas: 'tomas@dovrel.test',
  priya: 'priya@dovrel.test',
};

/** Without `withLines` only the logged decisions are adopted (the small team seed). */
export function seedRecord(store: StoreCore, withLines = true): void {
  const now = store.nowMs();
  const ago = (hours: number) => new Date(now - hours * HOUR).toISOString();
  const who = (name: string) => userByEmail(store, CAST[name] ?? '')?.id ?? null;
  for (const project of allProjects(store)) {
    adoptLoggedDecisions(store, project.id);
    for (const line of withLines ? (LINES[project.key] ?? []) : []) {
      const by = who(line.by);
      if (!by || Date.parse(project.created_at) > now - line.at * HOUR) continue;
      if (line.from === 'hand') {
        writeMemory(store, project.id, by, { text: line.text, at: ago(line.at) });
        continue;
      }
      const made = suggestMemory(store, project.id, by, { text: line.text, source: line.from, agent_name: line.agent ?? null, at: ago(line.at) });
      const keeper = line.kept && who(line.kept.by);
      if (line.kept && keeper) reviewMemory(store, project.id, keeper, made.id, 'accept', ago(line.kept.at));
    }
  }
}


