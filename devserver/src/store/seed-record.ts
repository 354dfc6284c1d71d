// The demo's context and record: every decision its logs tell of becomes a record, and each demo
// project gets memory lines, some kept and some waiting for review.
import type { StoreCore } from './core.ts';
import { userByEmail } from './auth.ts';
import { allProjects } from './projects.ts';
import { adoptLoggedDecisions, recordDecision } from './record-decisions.ts';
import { publishChangelog } from './record-changelog.ts';
import { setInstructions } from './record-instructions.ts';
import { reviewMemory, suggestMemory, writeMemory } from './record-memory.ts';
import { reportsFromLog } from './reports.ts';
import { summaryOf } from './seed-asks-reports.ts';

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

const INSTRUCTIONS: Record<string, { by: string; at: number; text: string }> = {
  STO: {
    by: 'robin',
    at: 13 * 24,
    text: `# Storefront guide

The web shop for Northwind's coffee and brewing gear. Phones come first: most orders are placed on one.

## How we work

- One task, one branch. Keep changes small enough to review in ten minutes.
- Run the unit tests and the phone end-to-end run before asking for a review.
- Write the changelog line for people who buy coffee, not for developers.

## Ask before

- adding a dependency,
- changing anything in checkout or payment,
- touching prices or stock counts.

\`\`\`sh
# the checks every change passes
npm test
npm run test:e2e -- --project=mobile
\`\`\`
`,
  },
  BIL: {
    by: 'maya',
    at: 19 * 24,
    text: `# Billing

Invoices, payments and the ledger for wholesale customers.

## Rules

- Money is kept in cents, as integers.
- Every change to an invoice is written to the audit log.
`,
  },
};

const DECISIONS: Record<string, { text: string; by: string; at: number; task?: number; source: 'hand' | 'thread' | 'session' }[]> = {
  STO: [
    { text: 'Search keeps sold-out items after the ones in stock; the name match orders each group.', by: 'robin', at: 6 * 24, source: 'session' },
    { text: 'Product pages load the reviews only when they scroll into view.', by: 'maya', at: 2 * 24, source: 'thread' },
    { text: 'We support the last two versions of each phone browser, nothing older.', by: 'tomas', at: 20, source: 'hand' },
  ],
  BIL: [{ text: 'Refunds go back to the card they came from; no store credit.', by: 'maya', at: 5 * 24, source: 'hand' }],
};

/** A version published in the past, with every changelog line posted before it. */
const VERSIONS: Record<string, { name: string; by: string; at: number }[]> = {
  STO: [{ name: 'Spring menu', by: 'robin', at: 4 * 24 }],
  BIL: [{ name: 'v1.4', by: 'maya', at: 3 * 24 }],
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
    if (!withLines) continue;
    for (const d of DECISIONS[project.key] ?? []) {
      const by = who(d.by);
      if (by) recordDecision(store, project, by, { text: d.text, task_number: null, source: d.source, at: ago(d.at) });
    }
    const guide = INSTRUCTIONS[project.key];
    const guideBy = guide && who(guide.by);
    if (guide && guideBy) setInstructions(store, project.id, guideBy, guide.text, ago(guide.at));
    if ((VERSIONS[project.key] ?? []).length) reportsFromLog(store, project.id, summaryOf);
    for (const v of VERSIONS[project.key] ?? []) {
      const by = who(v.by);
      try {
        if (by) publishChangelog(store, project.id, by, v.name, ago(v.at));
      } catch {
        // Nothing was posted by then in this seed.
      }
    }
    for (const line of LINES[project.key] ?? []) {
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


