// Finding the secrets ask that the phone approval page was opened for, and how it is described.
import type { Person } from '../api/types.ts';

export interface SecretsAsk {
  id: string;
  state: string;
  owner: string;
  project: string;
  command: string;
  every: boolean;
  names: string[];
  mayApprove: boolean;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const record = (value: unknown): Record<string, unknown> =>
  typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};

function nameOf(value: unknown): string {
  if (typeof value === 'string') return value;
  const person = record(value) as Partial<Person> & { name?: unknown };
  return text(person.display_name) || text(person.name);
}

/** Looks through the inbox answers of every workspace for the ask with this request id. */
export function findSecretsAsk(inboxes: unknown[], requestId: string): SecretsAsk | null {
  for (const inbox of inboxes) {
    const items = record(inbox).secrets;
    if (!Array.isArray(items)) continue;
    for (const item of items) {
      const entry = record(item);
      const request = record(entry.request);
      const id = text(request.id) || text(request.requestId);
      if (id !== requestId) continue;
      return {
        id,
        state: text(request.state),
        owner: nameOf(request.owner),
        project: nameOf(entry.project),
        command: text(request.command),
        every: request.every === true,
        names: Array.isArray(request.names) ? request.names.filter((n): n is string => typeof n === 'string') : [],
        mayApprove: entry.may_approve === true,
      };
    }
  }
  return null;
}

export const ONLY_ADMINS = 'Only an admin can approve Prod secrets.';
export const NOT_WAITING = 'This ask is no longer waiting.';

/** Why the ask cannot be approved here, or nothing when it can. */
export function refusal(ask: SecretsAsk | null): string | null {
  if (!ask || ask.state !== 'asking') return NOT_WAITING;
  if (!ask.mayApprove) return ONLY_ADMINS;
  return null;
}

export function askLead(ask: SecretsAsk): string {
  const first = ask.owner.trim().split(/\s+/)[0] ?? '';
  return `For ${first}’s session in ${ask.project}, as you saw in the app.`;
}

export function askSecrets(ask: SecretsAsk): string {
  return ask.every ? 'Every locked secret' : ask.names.join(', ');
}
