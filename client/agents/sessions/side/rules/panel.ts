// The side panel's tabs with their counts, and the chips above them.
import type { SessionRecord } from '../../model/types.ts';
import { ENVIRONMENT_LABELS } from '../../model/types.ts';
import type { BranchChanges, BrowserRecord, SecretRequest, Step } from '../../fold/types.ts';
import { checksCount, type WatchCheck } from './checks.ts';

export type SideTab = 'changes' | 'terminal' | 'browser' | 'checks';

export interface TabView {
  id: SideTab;
  label: string;
  count: number | null;
  disabled: boolean;
  tip: string | null;
}

export const NO_BROWSER_TIP = 'The agent has not used a tab in your browser';

export function sideTabs(changes: BranchChanges | null, commands: readonly Step[], browser: BrowserRecord | null, checks: readonly WatchCheck[] | null): TabView[] {
  return [
    { id: 'changes', label: 'Changes', count: changes?.files.length ?? 0, disabled: false, tip: null },
    { id: 'terminal', label: 'Terminal', count: commands.length, disabled: false, tip: null },
    { id: 'browser', label: 'Browser', count: null, disabled: browser === null, tip: browser === null ? NO_BROWSER_TIP : null },
    { id: 'checks', label: 'Checks', count: checks ? checksCount(checks) : 0, disabled: false, tip: null },
  ];
}

/** Browser while the agent uses a tab in the owner's browser, else Changes. */
export function firstTab(browser: BrowserRecord | null): SideTab {
  return browser?.inUse ? 'browser' : 'changes';
}

export interface Chip {
  label: string;
  tip: string | null;
  tone: string | null;
}

export function branchChip(record: Pick<SessionRecord, 'folder' | 'branch' | 'base' | 'branch_state' | 'merged_commit'>): Chip {
  if (record.folder === '' || record.branch === '') return { label: 'Words only', tip: 'It changes no files, so it has no branch', tone: null };
  if (record.branch_state === 'merged') {
    const commit = record.merged_commit ? ` \u00b7 ${record.merged_commit.slice(0, 7)}` : '';
    return { label: `${record.base || 'its base'}${commit}`, tip: `${record.branch} was merged`, tone: 'ok' };
  }
  if (record.branch_state === 'discarded') return { label: record.branch, tip: 'Its work was thrown away', tone: 'off' };
  return { label: record.branch, tip: null, tone: null };
}

export function machineChip(machine: SessionRecord['machine']): Chip & { offline: boolean } {
  if (!machine) return { label: 'Removed machine', tip: null, tone: 'off', offline: false };
  return { label: machine.name, tip: null, tone: machine.online ? null : 'warn', offline: !machine.online };
}

export const environmentName = (env: string): string => ENVIRONMENT_LABELS[env] ?? (env ? env.charAt(0).toUpperCase() + env.slice(1) : 'Dev');

/** The environment chip, with "Prod waits for you" or "Prod waits" while a secret request is open. */
export function environmentChip(environment: string, secrets: readonly SecretRequest[], mayApprove: boolean): { label: string; waits: string | null } {
  const asking = secrets.some((s) => s.state === 'asking');
  return { label: environmentName(environment), waits: asking ? (mayApprove ? 'Prod waits for you' : 'Prod waits') : null };
}
