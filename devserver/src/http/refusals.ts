// Refusals made before a route runs, all in the error shape {"error":{"code","message"}}.
import type { Duplex } from 'node:stream';
import type { Context, Next } from 'hono';
import { errorBody } from './errors.ts';

/** More than any route takes: refused from its declared length alone, before sign-in and unread. */
export const BODY_CEILING = 32 * 1024 * 1024;

export const TOO_LARGE = 'The request is too large.';

export async function bodyCeiling(c: Context, next: Next): Promise<Response | void> {
  const declared = c.req.header('Content-Length');
  if (declared !== undefined && /^\d+$/.test(declared.trim()) && Number(declared) > BODY_CEILING) {
    return c.json(errorBody('too_large', TOO_LARGE), 413);
  }
  await next();
}

/** A request the adapter could not build, such as a path with an encoded dot segment. */
export function refuseUnreadable(): Response {
  return new Response(JSON.stringify(errorBody('bad_request', 'That address is not one this server reads.')), {
    status: 400,
    headers: { 'Content-Type': 'application/json' },
  });
}

/** What node refuses before any handler sees it: headers or an address too long, or unreadable HTTP. */
export function rawRefusal(err: NodeJS.ErrnoException, socket: Duplex): void {
  if (!socket.writable) {
    socket.destroy();
    return;
  }
  const tooLong = err.code === 'HPE_HEADER_OVERFLOW';
  const status = tooLong ? '431 Request Header Fields Too Large' : '400 Bad Request';
  const body = JSON.stringify(
    tooLong
      ? errorBody('too_large', 'The address or the headers of the request are too long.')
      : errorBody('bad_request', 'The request could not be read.'),
  );
  socket.end(
    `HTTP/1.1 ${status}\r\nContent-Type: application/json\r\nContent-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`,
  );
}
