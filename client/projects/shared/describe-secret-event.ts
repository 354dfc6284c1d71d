// The secret family of the event describer: secrets added, changed and deleted, the Prod lock, the
// requests for locked secrets, and changes to what sessions start with.
import { plural } from '../../core/format/words.ts';
import type { EventDescription } from './describe-project-event.ts';

const ENV_WORDS: Record<string, string> = { dev: 'Dev', preview: 'Preview', prod: 'Prod' };
const envWord = (value: unknown) => ENV_WORDS[String(value)] ?? 'Prod';
const nameOf = (value: unknown) => (typeof value === 'string' ? value.slice(0, 128) : 'a secret');

function requestChip(payload: Record<string, unknown>): string {
  const env = envWord(payload.environment);
  if (payload.every === true) return `${env}, all secrets`;
  const n = typeof payload.count === 'number' && payload.count >= 0 ? Math.trunc(payload.count) : 0;
  return `${env}, ${n} ${plural(n, 'secret')}`;
}

const LOCK: Record<string, { text: string; chip: string }> = {
  off: { text: 'unlocked Prod secrets. Reading them needs no approval.', chip: 'Prod, not locked' },
  all: { text: 'locked Prod secrets. Reading one now needs a passkey approval.', chip: 'Prod, all secrets' },
  chosen: { text: 'locked the chosen Prod secrets. Reading one now needs a passkey approval.', chip: 'Prod, chosen secrets' },
};

function environmentChanged(payload: Record<string, unknown>): string {
  const parts: string[] = [];
  if (payload.setup_command === 'removed') parts.push('removed the setup command');
  else if (payload.setup_command === 'changed') parts.push('changed the setup command');
  if (typeof payload.setup_minutes === 'number') parts.push(`let a setup run for ${payload.setup_minutes} ${plural(payload.setup_minutes, 'minute')}`);
  if (payload.default_environment === 'preview') parts.push('gave sessions Preview secrets by default');
  else if (payload.default_environment === 'dev') parts.push('gave sessions Dev secrets by default');
  if (parts.length === 0) return 'changed what sessions start with.';
  const joined = parts.length === 1 ? parts[0] : `${parts.slice(0, -1).join(', ')} and ${parts[parts.length - 1]}`;
  return `${joined}.`;
}

/** A secret or environment event in a sentence; `hasActor` says whether the event names who did it. */
export function describeSecretEvent(kind: string, payload: Record<string, unknown>, hasActor: boolean): EventDescription | null {
  const where = envWord(payload.environment);
  switch (kind) {
    case 'secret.added':
      return { text: `added the secret ${nameOf(payload.name)} in ${where}.` };
    case 'secret.rotated':
      return { text: `changed the secret ${nameOf(payload.name)} in ${where}.` };
    case 'secret.deleted':
      return { text: `deleted the secret ${nameOf(payload.name)} in ${where}.` };
    case 'secret.locked':
      return { text: `locked the Prod secret ${nameOf(payload.name)}. Reading it now needs a passkey approval.`, tone: 'amber', chip: 'Secrets' };
    case 'secret.unlocked':
      return { text: `unlocked the Prod secret ${nameOf(payload.name)}.`, chip: 'Secrets' };
    case 'secret.lock_changed': {
      const lock = LOCK[String(payload.lock)] ?? LOCK.all;
      return { text: lock.text, chip: lock.chip, ...(payload.lock === 'off' ? {} : { tone: 'amber' as const }) };
    }
    case 'secret.asked': {
      const owner = payload.owner && typeof payload.owner === 'object' ? String((payload.owner as { display_name?: unknown }).display_name ?? '') : '';
      const first = owner.trim().split(/\s+/)[0] || 'Someone';
      return { text: `${first}'s session asked for locked Prod secrets.`, tone: 'amber', chip: requestChip(payload), bare: true };
    }
    case 'secret.approved':
      return { text: 'approved Prod secrets for one session with a passkey.', tone: 'green', chip: requestChip(payload) };
    case 'secret.denied':
      return hasActor
        ? { text: 'did not open Prod secrets for a session.', chip: requestChip(payload) }
        : { text: 'A request for Prod secrets ended unanswered.', chip: requestChip(payload), bare: true };
    case 'secret.revoked':
      return hasActor
        ? { text: "closed a session's approval for Prod secrets.", chip: requestChip(payload) }
        : { text: 'An approval for Prod secrets ended.', chip: requestChip(payload), bare: true };
    case 'project.environment_changed':
      return { text: environmentChanged(payload) };
    default:
      return null;
  }
}
