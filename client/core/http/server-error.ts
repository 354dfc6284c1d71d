/** The one error of every failed server call. Its message is shown to the user as it stands. */
export class ServerError extends Error {
  /** The server's error code, or "unreachable" (no answer) or "unexpected" (no usable error object). */
  readonly code: string;
  /** The HTTP status of the answer; 0 when there was no answer. */
  readonly status: number;

  constructor(message: string, code: string, status: number) {
    super(message);
    this.name = 'ServerError';
    this.code = code;
    this.status = status;
  }
}

export const UNREACHABLE_MESSAGE = 'Could not reach the server. Check that it is running and try again.';
export const NOT_UNDERSTOOD_MESSAGE = 'The server gave an answer this app did not understand.';
export const FILE_NOT_FETCHED_MESSAGE = 'That file could not be fetched.';
export const EXPORT_NOT_MADE_MESSAGE = 'That file could not be made.';
export const FILE_NOT_ADDED_MESSAGE = 'The file could not be added.';

export function unreachable(): ServerError {
  return new ServerError(UNREACHABLE_MESSAGE, 'unreachable', 0);
}

export function isServerError(value: unknown): value is ServerError {
  return value instanceof ServerError;
}

/** Builds the error for a refused answer from its (possibly missing) error body. */
export function errorFromBody(body: unknown, status: number, fallbackMessage: string): ServerError {
  const error =
    typeof body === 'object' && body !== null && 'error' in body ? (body as { error: unknown }).error : undefined;
  const fields = typeof error === 'object' && error !== null ? (error as { code?: unknown; message?: unknown }) : {};
  const message = typeof fields.message === 'string' && fields.message !== '' ? fields.message : fallbackMessage;
  const code = typeof fields.code === 'string' && fields.code !== '' ? fields.code : 'unexpected';
  return new ServerError(message, code, status);
}
