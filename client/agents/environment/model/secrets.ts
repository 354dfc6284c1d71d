// The Secrets page's data and rules, without React: the answer read into typed records, the name
// field's conversion, counts, the lock's order and texts, and the lines of a request.
import { counted } from '../../../core/format/words.ts';
import { firstName } from '../../../core/format/people.ts';
import { relativeTime } from '../../../core/format/time.ts';

export type SecretEnv = 'dev' | 'preview' | 'prod';
export type ProdLock = 'off' | 'chosen' | 'all';
export const ENVS: readonly SecretEnv[] = ['dev', 'preview', 'prod'];
export const ENV_WORDS: Record<SecretEnv, string> = { dev: 'Dev', preview: 'Preview', prod: 'Prod' };

export interface PersonRef {
  id: string;
  display_name: string;
}

export interface Secret {
  name: string;
  environment: SecretEnv;
  locked: boolean;
  /** Picked to stay locked when the lock is "The ones I pick". */
  picked: boolean;
  rotated: boolean;
  lastUsed: { sessionId: string; owner: PersonRef | null; at: string } | null;
}

export interface SecretRequest {
  id: string;
  sessionId: string;
  sessionTitle: string | null;
  environment: SecretEnv;
  names: string[];
  every: boolean;
  command: string;
  note: string;
  owner: PersonRef | null;
  machine: string | null;
  askedAt: string;
  state: string;
  endsAt: string | null;
  mayApprove: boolean;
}

export interface SecretsModel {
  secrets: Secret[];
  prodLock: ProdLock;
  mayApprove: boolean;
  requests: SecretRequest[];
  available: boolean;
}

const obj = (v: unknown): Record<string, unknown> => (v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : {});
const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const env = (v: unknown): SecretEnv => (v === 'preview' || v === 'prod' ? v : 'dev');
const person = (v: unknown): PersonRef | null => {
  const p = obj(v);
  return typeof p.id === 'string' ? { id: p.id, display_name: str(p.display_name) } : null;
};

export function parseSecrets(answer: unknown): SecretsModel {
  const a = obj(answer);
  const lock = a.prod_lock === 'off' || a.prod_lock === 'chosen' ? a.prod_lock : 'all';
  const secrets = (Array.isArray(a.secrets) ? a.secrets : []).map((raw): Secret => {
    const s = obj(raw);
    const used = s.last_used ? obj(s.last_used) : null;
    return {
      name: str(s.name),
      environment: env(s.environment),
      locked: s.locked === true,
      picked: s.picked === true,
      rotated: s.rotated === true,
      lastUsed: used ? { sessionId: str(used.session_id), owner: person(used.owner), at: str(used.at) } : null,
    };
  });
  const requests = (Array.isArray(a.requests) ? a.requests : []).map((raw): SecretRequest => {
    const r = obj(raw);
    return {
      id: str(r.id),
      sessionId: str(r.session_id),
      sessionTitle: typeof r.session_title === 'string' ? r.session_title : null,
      environment: env(r.environment),
      names: Array.isArray(r.names) ? r.names.filter((n): n is string => typeof n === 'string') : [],
      every: r.every === true,
      command: str(r.command),
      note: str(r.note),
      owner: person(r.owner),
      machine: typeof r.machine === 'string' ? r.machine : null,
      askedAt: str(r.asked_at),
      state: str(r.state),
      endsAt: typeof r.ends_at === 'string' ? r.ends_at : null,
      mayApprove: r.may_approve === true,
    };
  });
  return { secrets, prodLock: lock, mayApprove: a.may_approve === true, requests, available: a.available !== false };
}

/** What the name field keeps of what is typed: upper case, anything else "_", at most 128. */
export function secretName(typed: string): string {
  return typed.toUpperCase().replace(/[^A-Z0-9_]/g, '_').slice(0, 128);
}

export function countsByEnv(secrets: readonly Secret[]): Record<SecretEnv | 'all', number> {
  const out = { all: secrets.length, dev: 0, preview: 0, prod: 0 };
  for (const s of secrets) out[s.environment]++;
  return out;
}

const ORDER: Record<ProdLock, number> = { off: 0, chosen: 1, all: 2 };
/** Moving to a looser lock asks for a passkey first; tightening does not. */
export const loosens = (from: ProdLock, to: ProdLock): boolean => ORDER[to] < ORDER[from];

export function lockChoices(secrets: readonly Secret[]): { value: ProdLock; label: string; note: string }[] {
  const prod = secrets.filter((s) => s.environment === 'prod');
  return [
    { value: 'all', label: 'All of them', note: `The default. ${counted(prod.length, 'Prod secret')}.` },
    { value: 'chosen', label: 'The ones I pick', note: `${prod.filter((s) => s.picked).length} picked.` },
    { value: 'off', label: 'None', note: 'Loosening asks for a passkey.' },
  ];
}

/** The name's tip in the list. */
export function lastUsedTip(secret: Secret, now?: number): string {
  if (secret.lastUsed) return `Last used by ${firstName(secret.lastUsed.owner?.display_name) || 'someone'}'s session, ${relativeTime(secret.lastUsed.at, now)}`;
  return secret.rotated ? 'Not used since the change' : 'Not used yet';
}

export function emptyText(tab: SecretEnv | 'all'): string {
  return tab === 'all' ? 'No secrets yet. Add one, or import a .env file from the ⋯ menu.' : `No ${ENV_WORDS[tab]} secrets yet.`;
}

export function sessionName(r: SecretRequest): string {
  return r.sessionTitle ?? `${firstName(r.owner?.display_name) || 'Someone'}'s session`;
}

export function asksToRead(r: SecretRequest): string {
  return r.every ? `All secrets (${r.names.length})` : `Chosen secrets (${r.names.length})`;
}

/** "ends in under a minute" or "ends in <N> min" until the approval's end. */
export function endsIn(endsAt: string | null, now: number): string {
  const ms = endsAt ? Date.parse(endsAt) - now : 0;
  const min = Math.floor(ms / 60_000);
  return min < 1 ? 'ends in under a minute' : `ends in ${min} min`;
}

export function requestCounts(requests: readonly SecretRequest[]): string {
  const asking = requests.filter((r) => r.state === 'asking').length;
  const open = requests.filter((r) => r.state === 'approved').length;
  return `${asking} asking · ${open} open`;
}
