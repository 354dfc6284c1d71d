// The four ways the client talks to the server API: JSON requests, file fetch, export download
// and upload with progress. Every failure becomes a ServerError.
import { prefs } from '../prefs/preferences.ts';
import { serverAddress } from './address.ts';
import { takeEarlyGet } from './early-get.ts';
import {
  EXPORT_NOT_MADE_MESSAGE,
  FILE_NOT_ADDED_MESSAGE,
  FILE_NOT_FETCHED_MESSAGE,
  NOT_UNDERSTOOD_MESSAGE,
  ServerError,
  errorFromBody,
  unreachable,
} from './server-error.ts';

export {
  FALLBACK_SERVER_ADDRESS,
  hostedAddressFrom,
  hostedDefaultAddress,
  initialServerAddress,
  serverAddress,
  setServerAddress,
  webSocketAddress,
} from './address.ts';
export { ServerError } from './server-error.ts';

export type Verb = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

let signOutHook: (() => void) | null = null;
let tokenOverride: string | null = null;

/** Filled by the sign-in state holder: called (synchronously) when a call that carried a token gets 401. */
export function setSignOutHook(hook: (() => void) | null): void {
  signOutHook = hook;
}

/** A token sent by the request function instead of the stored one; never written to storage. */
export function setTokenOverride(token: string | null): void {
  tokenOverride = token ? token : null;
}

function apiUrl(path: string, server: string = serverAddress()): string {
  return server + '/v1' + path;
}

function authHeaders(token: string | null): Record<string, string> {
  return token ? { Authorization: 'Bearer ' + token } : {};
}

/** A binary blob (a File too), recognised without relying on one realm's Blob class. */
export function isBlob(value: unknown): value is Blob {
  if (typeof Blob !== 'undefined' && value instanceof Blob) return true;
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as Blob).arrayBuffer === 'function' &&
    typeof (value as Blob).type === 'string' &&
    typeof (value as Blob).size === 'number'
  );
}

function parseJson(text: string): unknown {
  if (text === '') return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

function refusedToken(status: number, tokenSent: boolean): void {
  if (status === 401 && tokenSent && signOutHook) signOutHook();
}

/**
 * Sends one JSON call. Resolves with the parsed answer, or nothing for 204, an empty body or a body
 * that is not JSON. `server` is only passed by the server information call.
 */
export async function request<T = unknown>(
  verb: Verb,
  path: string,
  body?: unknown,
  server?: string,
): Promise<T | undefined> {
  const token = tokenOverride ?? prefs.token();
  const headers = authHeaders(token);
  let payload: BodyInit | undefined;
  if (body !== undefined) {
    if (isBlob(body)) {
      headers['Content-Type'] = body.type || 'application/octet-stream';
      payload = body;
    } else {
      headers['Content-Type'] = 'application/json';
      payload = JSON.stringify(body);
    }
  }

  let response: Response;
  let text: string;
  try {
    const url = apiUrl(path, server ?? serverAddress());
    // The page may have sent this very GET, with this token, before the main code loaded.
    const early = verb === 'GET' && payload === undefined && token !== null ? takeEarlyGet(url) : null;
    response = await (early ?? fetch(url, { method: verb, headers, body: payload }));
    if (response.status === 204) return undefined;
    text = await response.text();
  } catch {
    throw unreachable();
  }

  const value = parseJson(text);
  if (response.status < 200 || response.status > 299) {
    refusedToken(response.status, token !== null);
    throw errorFromBody(value, response.status, NOT_UNDERSTOOD_MESSAGE);
  }
  return value as T | undefined;
}

async function getWithStoredToken(path: string): Promise<Response> {
  try {
    return await fetch(apiUrl(path), { method: 'GET', headers: authHeaders(prefs.token()) });
  } catch {
    throw unreachable();
  }
}

/** Fetches a stored file as a blob. A refusal never signs anyone out. */
export async function fetchFile(path: string): Promise<Blob> {
  const response = await getWithStoredToken(path);
  if (!response.ok) throw new ServerError(FILE_NOT_FETCHED_MESSAGE, 'unexpected', response.status);
  try {
    return await response.blob();
  } catch {
    throw unreachable();
  }
}

export const DEFAULT_EXPORT_NAME = 'export.zip';

/** The file name of the quoted form filename="..." only; an unquoted name is not recognised. */
export function exportName(contentDisposition: string | null): string {
  const match = contentDisposition ? /filename="([^"]+)"/.exec(contentDisposition) : null;
  return match ? match[1] : DEFAULT_EXPORT_NAME;
}

/** Downloads a generated file with the name the server gives it. */
export async function downloadExport(path: string): Promise<{ blob: Blob; name: string }> {
  const response = await getWithStoredToken(path);
  if (!response.ok) {
    let text = '';
    try {
      text = await response.text();
    } catch {
      // No readable body: the fallback message stands.
    }
    throw errorFromBody(parseJson(text), response.status, EXPORT_NOT_MADE_MESSAGE);
  }
  try {
    const blob = await response.blob();
    return { blob, name: exportName(response.headers.get('Content-Disposition')) };
  } catch {
    throw unreachable();
  }
}

/**
 * Posts a file as the raw body, reporting upload progress as a fraction from 0 to 1 whenever the
 * total is known.
 */
export function uploadWithProgress<T = unknown>(
  path: string,
  file: Blob,
  onProgress?: (fraction: number) => void,
): Promise<T | undefined> {
  return new Promise<T | undefined>((resolve, reject) => {
    const token = prefs.token();
    const xhr = new XMLHttpRequest();
    try {
      xhr.open('POST', apiUrl(path));
      if (token) xhr.setRequestHeader('Authorization', 'Bearer ' + token);
      xhr.setRequestHeader('Content-Type', file.type || 'application/octet-stream');
    } catch {
      reject(unreachable());
      return;
    }
    if (onProgress) {
      xhr.upload.onprogress = (event) => {
        if (event.lengthComputable && event.total > 0) onProgress(event.loaded / event.total);
      };
    }
    xhr.onload = () => {
      const value = parseJson(xhr.responseText ?? '');
      if (xhr.status >= 200 && xhr.status <= 299) {
        resolve(value as T | undefined);
        return;
      }
      refusedToken(xhr.status, token !== null);
      reject(errorFromBody(value, xhr.status, FILE_NOT_ADDED_MESSAGE));
    };
    xhr.onerror = () => reject(unreachable());
    xhr.onabort = () => reject(unreachable());
    xhr.ontimeout = () => reject(unreachable());
    try {
      xhr.send(file);
    } catch {
      reject(unreachable());
    }
  });
}

export const REVOKE_AFTER_MS = 10_000;

/** Saves a blob under a name through a temporary download link. */
export function saveToDisk(blob: Blob, name: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), REVOKE_AFTER_MS);
}
