// A catalogue entry turns its arguments into a Call: a plain description of one server exchange
// (verb, path, body and which transport carries it). The catalogue sends Calls; tests read them.
import type { Verb } from '../http/request.ts';

export type Transport = 'json' | 'file' | 'export' | 'upload';

export interface Call<Answer> {
  verb: Verb;
  /** Path under "/v1", with its query string. */
  path: string;
  /** JSON value or blob; absent means no body (and no Content-Type). */
  body?: unknown;
  transport: Transport;
  /** Only the server information call aims at another address. */
  server?: string;
  onProgress?: (fraction: number) => void;
  /** Type-level only: the answer this call resolves with. */
  readonly answer?: Answer;
}

/** Standard URI component encoding, for encoded path segments and every query value. */
export const enc = encodeURIComponent;

/** Builds a query string, leaving out members that are undefined; values are encoded. */
export function query(params: Record<string, string | number | undefined>): string {
  const parts: string[] = [];
  for (const [name, value] of Object.entries(params)) {
    if (value !== undefined) parts.push(`${name}=${enc(String(value))}`);
  }
  return parts.length ? '?' + parts.join('&') : '';
}

export const get = <A = unknown>(path: string): Call<A> => ({ verb: 'GET', path, transport: 'json' });
export const post = <A = void>(path: string, body?: unknown): Call<A> => ({ verb: 'POST', path, body, transport: 'json' });
export const put = <A = void>(path: string, body?: unknown): Call<A> => ({ verb: 'PUT', path, body, transport: 'json' });
export const patch = <A = void>(path: string, body?: unknown): Call<A> => ({ verb: 'PATCH', path, body, transport: 'json' });
export const del = <A = void>(path: string): Call<A> => ({ verb: 'DELETE', path, transport: 'json' });
export const file = (path: string): Call<Blob> => ({ verb: 'GET', path, transport: 'file' });

/** The local time zone's offset from UTC in minutes, east positive. */
export function utcOffsetMinutes(at: Date = new Date()): number {
  const offset = -at.getTimezoneOffset();
  return offset === 0 ? 0 : offset;
}

/** The name a file was given, or nothing (a pasted blob has none). */
export function fileName(blob: Blob): string {
  const name = (blob as Partial<File>).name;
  return typeof name === 'string' ? name : '';
}

export type CallTable = Record<string, (...args: never[]) => Call<unknown>>;
