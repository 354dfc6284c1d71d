// Browser connections: the browser extension asks to connect, the person approves the request on the
// connect page while signed in, and the browser joins their connected browsers. The address the
// extension opens carries a long random key; the short code is only for the person to compare.
import { randomBytes, randomInt } from 'node:crypto';
import { conflict, notFound } from '../http/errors.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { hashToken } from './secrets.ts';

export const BROWSER_REQUEST_LIFETIME_MS = 10 * 60 * 1000;
const PENDING_MAX = 500;

export interface BrowserRequestRecord {
  id: string;
  /** SHA-256 of the key in the connect address; the key itself is only in the extension. */
  key_hash: string;
  code: string;
  name: string;
  made_at: string;
  state: 'waiting' | 'connected';
  user_id: string | null;
}

export const browsersDomain = defineDomain({
  name: 'browsers',
  empty: () => ({
    requests: [] as BrowserRequestRecord[],
    connected: new Map<string, string[]>(),
  }),
});
const state = (core: StoreCore) => core.state(browsersDomain);

const alive = (core: StoreCore, r: BrowserRequestRecord) => core.nowMs() - Date.parse(r.made_at) < BROWSER_REQUEST_LIFETIME_MS;

/** The extension asks to connect: it gets the key for the connect address and the code to show. */
export function requestBrowser(core: StoreCore, name: string): { id: string; key: string; code: string; name: string; expires_at: string } {
  const s = state(core);
  // Old and used requests go first; a flood of new ones pushes out the oldest.
  s.requests = s.requests.filter((r) => r.state === 'waiting' && alive(core, r)).slice(-(PENDING_MAX - 1));
  const key = randomBytes(24).toString('base64url');
  const record: BrowserRequestRecord = {
    id: `br_${randomBytes(9).toString('base64url')}`,
    key_hash: hashToken(key),
    code: String(randomInt(0, 10_000)).padStart(4, '0'),
    name: name.replace(/\s+/g, ' ').trim().slice(0, 80) || 'A browser',
    made_at: core.now(),
    state: 'waiting',
    user_id: null,
  };
  s.requests.push(record);
  return { id: record.id, key, code: record.code, name: record.name, expires_at: new Date(Date.parse(record.made_at) + BROWSER_REQUEST_LIFETIME_MS).toISOString() };
}

const gone = () => notFound('This request ran out or was already used.');

function byKey(core: StoreCore, key: string): BrowserRequestRecord | undefined {
  const hash = hashToken(key);
  return state(core).requests.find((r) => r.key_hash === hash);
}

/** The request the connect address names, while it waits. */
export function browserRequest(core: StoreCore, key: string): { id: string; code: string; name: string } {
  const r = byKey(core, key);
  if (!r || r.state !== 'waiting' || !alive(core, r)) throw gone();
  return { id: r.id, code: r.code, name: r.name };
}

/** The signed-in person connects the browser; the code must be the one the request showed. */
export function approveBrowser(core: StoreCore, userId: string, requestId: string, code: string): { name: string } {
  const r = state(core).requests.find((x) => x.id === requestId);
  if (!r || r.state !== 'waiting' || !alive(core, r)) throw gone();
  if (r.code !== code) throw conflict('The code is not the one this request shows.', 'wrong_code');
  r.state = 'connected';
  r.user_id = userId;
  const names = state(core).connected.get(userId) ?? [];
  if (!names.includes(r.name)) state(core).connected.set(userId, [...names, r.name]);
  return { name: r.name };
}

/** What the extension learns while it waits: whether it was connected. */
export function browserRequestState(core: StoreCore, key: string): 'waiting' | 'connected' | 'expired' {
  const r = byKey(core, key);
  if (!r) return 'expired';
  if (r.state === 'connected') return 'connected';
  return alive(core, r) ? 'waiting' : 'expired';
}

export function connectedBrowsers(core: StoreCore, userId: string): string[] {
  return state(core).connected.get(userId) ?? [];
}
