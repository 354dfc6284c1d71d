/** A refusal with its HTTP status; the message is shown to the person as it stands. */
export class ApiError extends Error {
  constructor(
    readonly status: 400 | 401 | 403 | 404 | 409 | 413 | 414 | 429 | 431 | 500,
    readonly code: string,
    message: string,
  ) {
    super(message);
  }
}

export const badRequest = (message: string, code = 'bad_request') => new ApiError(400, code, message);
export const unauthorized = (hadToken: boolean) =>
  new ApiError(401, 'unauthorized', hadToken ? 'Your sign-in has ended. Sign in again.' : 'Sign in first.');
export const forbidden = (message: string) => new ApiError(403, 'forbidden', message);
export const notFound = (message = 'There is nothing at this address.') => new ApiError(404, 'not_found', message);
export const conflict = (message: string, code = 'conflict') => new ApiError(409, code, message);
export const tooMany = (message: string) => new ApiError(429, 'too_many', message);

export function errorBody(code: string, message: string) {
  return { error: { code, message } };
}
