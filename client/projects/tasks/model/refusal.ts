// The words for a refused call: the server's message, else the caller's fallback.
import { isServerError } from '../../../core/http/server-error.ts';

export const ACTION_FAILED = 'That did not work.';

export function refusal(error: unknown, fallback: string = ACTION_FAILED): string {
  return isServerError(error) && error.message ? error.message : fallback;
}
