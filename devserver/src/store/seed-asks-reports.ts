// The demo's asks and reports: the proposals and secret requests its sessions carry become records
// the answers can find, and every report its logs tell of becomes a report record.
import type { StoreCore } from './core.ts';
import { adoptSeededAsk } from './asks.ts';
import { allProjects } from './projects.ts';
import { reportsFromLog } from './reports.ts';
import { allSessions, sessionEventsOf } from './sessions.ts';

export const summaryOf = (title: string) =>
  `${title}.\n\n## What changed\n\nThe change is on its branch and was reviewed before it merged. The checks the agent ran passed.`;

export function seedAsksAndReports(store: StoreCore): void {
  for (const session of allSessions(store)) {
    for (const event of sessionEventsOf(store, session.id)) {
      const u = event.update as Record<string, unknown> | undefined;
      if (u) adoptSeededAsk(store, session, u, event.created_at);
    }
  }
  for (const project of allProjects(store)) reportsFromLog(store, project.id, summaryOf);
}
