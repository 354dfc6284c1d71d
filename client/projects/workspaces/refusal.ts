// A refused change says the server's message; anything else the place's own fallback.
import { isServerError } from '../../core/http/server-error.ts';

export function refusal(error: unknown, fallback: string): string {
  return isServerError(error) && error.message ? error.message : fallback;
}
