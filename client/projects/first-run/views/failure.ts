// The server's message for a failed call, else the step's own words.
import { ServerError } from '../../../core/http/request.ts';

export function failure(error: unknown, fallback: string): string {
  return error instanceof ServerError && error.message ? error.message : fallback;
}
