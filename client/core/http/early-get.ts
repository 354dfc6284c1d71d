// GET requests the page's first inline script sends before the main code has loaded (index.html):
// with a stored token it asks for `me` at once, so that request does not wait for the main code to
// be fetched and parsed. The request layer adopts such an answer, once, instead of sending the same
// request again; one made for another address is left alone.

/** What index.html leaves on the window: the address asked and the answer on its way. */
export interface EarlyGet {
  url: string;
  response: Promise<Response>;
}

const EARLY_GET = '__dovrelEarlyGet';

/** The answer to an early GET of exactly `url`, at most once; null when there is none. */
export function takeEarlyGet(url: string): Promise<Response> | null {
  const holder = globalThis as unknown as Record<string, EarlyGet | undefined>;
  const early = holder[EARLY_GET];
  if (!early || early.url !== url) return null;
  delete holder[EARLY_GET];
  return early.response;
}
