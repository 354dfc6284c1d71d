// The fact list below Changes and Terminal: start, model, secrets, cost, checklist, audience.
import { clockTime } from '../../../../core/format/index.ts';
import type { AgentSettings } from '../../fold/types.ts';
import { currentChoiceName } from '../../fold/settings.ts';
import { audienceLong } from '../../model/audience.ts';
import type { SessionRecord } from '../../model/types.ts';
import { environmentName } from './panel.ts';

export interface Fact {
  label: string;
  value: string;
}

/** "just now", "<N> min ago", "<N> h ago", "<N> d ago". */
export function sinceText(fromIso: string, nowMs: number): string {
  const minutes = Math.floor((nowMs - Date.parse(fromIso)) / 60_000);
  if (!(minutes >= 1)) return 'just now';
  if (minutes < 60) return `${minutes} min ago`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours} h ago`;
  return `${Math.floor(hours / 24)} d ago`;
}

export function costText(cost: { amount: number; currency: string }): string {
  return cost.currency.toUpperCase() === 'USD' ? `$${cost.amount.toFixed(2)}` : `${cost.amount} ${cost.currency}`;
}

export interface ProjectSecret {
  name: string;
  environment: string;
  locked: boolean;
  lastUsedSession: string | null;
}

/** The project's secrets of an environment that this session used last. */
export function secretsInUse(secrets: readonly ProjectSecret[], environment: string, sessionId: string): number {
  return secrets.filter((s) => s.environment === environment && s.lastUsedSession === sessionId).length;
}

export function sideFacts(
  record: SessionRecord,
  settings: AgentSettings,
  secrets: readonly ProjectSecret[],
  meId: string | null,
  nowMs: number,
): Fact[] {
  const over = record.state === 'ended' || record.state === 'failed';
  const facts: Fact[] = [
    over
      ? { label: 'Ran', value: `${clockTime(record.created_at)} to ${clockTime(record.updated_at)}` }
      : { label: 'Started', value: `${clockTime(record.created_at)}, ${sinceText(record.created_at, nowMs)}` },
  ];
  if (settings.model) facts.push({ label: 'Model', value: currentChoiceName(settings.model) });
  const used = secretsInUse(secrets, record.environment, record.id);
  facts.push({ label: 'Secrets', value: `${environmentName(record.environment)}${used > 0 ? `, ${used} ${over ? 'used' : 'in use'}` : ''}` });
  if (settings.cost) facts.push({ label: over ? 'Cost' : 'Cost so far', value: costText(settings.cost) });
  if (record.checklist) facts.push({ label: 'Checklist', value: `${record.checklist.done} of ${record.checklist.total}, kept by the agent` });
  facts.push({ label: 'Who can open it', value: audienceLong(record, meId) });
  return facts;
}
