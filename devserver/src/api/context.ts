import type { Context } from 'hono';
import { badRequest, unauthorized } from '../http/errors.ts';
import type { Check } from '../http/schema.ts';
import type { SignInSettings } from '../store/sign-in.ts';
import { userForApiToken } from '../store/account.ts';
import type { StoreCore } from '../store/core.ts';
import type { User } from '../store/types.ts';
import { userForToken } from '../store/auth.ts';

/** What every API family needs: the store and the server's settings. */
export interface ApiContext {
  store: StoreCore;
  settings: SignInSettings & {
    version: string;
    /** The address outside services reach this server at (DOVREL_PUBLIC_URL); without it no webhook is set up. */
    publicAddress?: string | null;
  };
}

export function bearerToken(header: string | undefined | null): string {
  const match = /^Bearer[ ]+(\S+)\s*$/i.exec(header ?? '');
  return match ? match[1] : '';
}

/** The signed-in person, or 401 for a missing or unknown token. */
export function signedIn(ctx: ApiContext, c: Context): User {
  const token = bearerToken(c.req.header('Authorization'));
  const user = userForToken(ctx.store, token) ?? userForApiToken(ctx.store, token, c.req.method);
  if (!user) throw unauthorized(token !== '');
  return user;
}

/** How long a body may be, and the words that refuse a longer one. */
export interface BodyLimit {
  max: number;
  refusal: string;
}

export const ANY_BODY: BodyLimit = { max: 1024 * 1024, refusal: 'The request is too large.' };

/**
 * The body's bytes, read only up to `max`: null for a declared length over it (before any of it is
 * read) and for a body that runs past it (as soon as it does, the rest left unread).
 */
export async function readBytesUpTo(c: Context, max: number): Promise<Uint8Array | null> {
  const declared = c.req.header('Content-Length');
  if (declared !== undefined && /^\d+$/.test(declared.trim()) && Number(declared) > max) return null;
  const body = c.req.raw.body;
  if (!body) return new Uint8Array();
  const reader = body.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > max) {
      // The server drains or drops what the client still sends once the answer has gone.
      reader.releaseLock();
      return null;
    }
    chunks.push(value);
  }
  return new Uint8Array(Buffer.concat(chunks));
}

/** The body as text, read only up to its limit (see readBytesUpTo); refused past it. */
export async function readText(c: Context, limit: BodyLimit = ANY_BODY): Promise<string> {
  const bytes = await readBytesUpTo(c, limit.max);
  if (bytes === null) throw badRequest(limit.refusal);
  return new TextDecoder().decode(bytes);
}

/** The JSON body checked against its shape; a refusal here leaves everything as it was. */
export async function readBody<T>(c: Context, check: Check<T>, limit: BodyLimit = ANY_BODY): Promise<T> {
  const raw = await readText(c, limit);
  let value: unknown;
  try {
    value = raw.trim() === '' ? undefined : JSON.parse(raw);
  } catch {
    throw badRequest('The request body is not valid JSON.');
  }
  if (value === undefined) throw badRequest('The request has no body; it needs a JSON object.');
  return check(value, 'The request body');
}

/** A whole number from the query, or the fallback when absent; anything else is refused. */
export function queryInt(c: Context, name: string, fallback: number | null, min: number, max: number): number | null {
  const raw = c.req.query(name);
  if (raw === undefined || raw === '') return fallback;
  if (!/^\d+$/.test(raw)) throw badRequest(`“${name}” must be a whole number.`);
  const value = Number(raw);
  if (value < min || value > max) throw badRequest(`“${name}” must be between ${min} and ${max}.`);
  return value;
}

export function noContent(c: Context): Response {
  return c.body(null, 204);
}
