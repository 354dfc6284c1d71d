import { isServerError } from '../../../core/http/server-error.ts';

/** The server's message for a refused call, else the view's fallback. */
export function refusal(error: unknown, fallback: string): string {
  return isServerError(error) && error.message ? error.message : fallback;
}
