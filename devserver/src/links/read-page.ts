// Reads a page for the Canvas, but only from this machine's loopback: the name is resolved first and
// every address it gives must be loopback, the connection goes to the address that was checked (so a
// second resolution cannot point elsewhere), and each redirect is checked the same way before it is
// followed. Size and time are bounded; whatever goes wrong becomes the reason no copy was kept.
import { lookup } from 'node:dns/promises';
import { request as httpRequest, type IncomingMessage } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { allLoopback, checkLink, hostOf, isIpLiteral, NOT_THIS_MACHINE } from './loopback.ts';
import { copyOf, readingMinutes, type PageCopy } from './page-text.ts';

export interface PageRead extends PageCopy {
  url: string;
  minutes: number;
  /** Why no copy was kept, or null when one was. */
  no_copy: string | null;
}

export interface ReadOptions {
  /** Every address a name resolves to; the system resolver by default. */
  resolve?: (host: string) => Promise<string[]>;
  timeoutMs?: number;
  maxBytes?: number;
  maxRedirects?: number;
}

export const PAGE_MAX_BYTES = 2 * 1024 * 1024;
export const PAGE_TIMEOUT_MS = 5000;

class NoCopy extends Error {}

const systemResolve = async (host: string) => (await lookup(host, { all: true, verbatim: true })).map((a) => a.address);

async function loopbackAddress(url: URL, resolve: (host: string) => Promise<string[]>): Promise<string> {
  const host = hostOf(url);
  if (isIpLiteral(host)) return host;
  let addresses: string[];
  try {
    addresses = await resolve(host);
  } catch {
    throw new NoCopy('The address could not be found.');
  }
  if (!allLoopback(addresses)) throw new NoCopy(NOT_THIS_MACHINE);
  return addresses[0];
}

interface Answer {
  status: number;
  location: string | null;
  contentType: string;
  text: string;
}

function fetchOnce(url: URL, address: string, deadline: number, maxBytes: number): Promise<Answer> {
  return new Promise((resolve, reject) => {
    const left = deadline - Date.now();
    if (left <= 0) return reject(new NoCopy('The page did not answer in time.'));
    const secure = url.protocol === 'https:';
    const req = (secure ? httpsRequest : httpRequest)({
      host: address,
      port: url.port === '' ? (secure ? 443 : 80) : Number(url.port),
      path: `${url.pathname}${url.search}`,
      method: 'GET',
      setHost: false,
      headers: { Host: url.host, Accept: 'text/html, text/plain;q=0.9', 'User-Agent': 'Dovrel Dore page reader' },
      ...(secure ? { servername: isIpLiteral(hostOf(url)) ? undefined : hostOf(url) } : {}),
    });
    const timer = setTimeout(() => req.destroy(new NoCopy('The page did not answer in time.')), left);
    req.on('error', (err) => {
      clearTimeout(timer);
      reject(err instanceof NoCopy ? err : new NoCopy('The page could not be reached.'));
    });
    req.on('response', (res: IncomingMessage) => {
      const status = res.statusCode ?? 0;
      const location = typeof res.headers.location === 'string' ? res.headers.location : null;
      const contentType = String(res.headers['content-type'] ?? '');
      if ((status >= 300 && status < 400) || status >= 400 || !/^text\/(html|plain)|xhtml/i.test(contentType)) {
        res.destroy();
        clearTimeout(timer);
        return resolve({ status, location, contentType, text: '' });
      }
      const declared = Number(res.headers['content-length']);
      if (Number.isFinite(declared) && declared > maxBytes) {
        res.destroy();
        clearTimeout(timer);
        return reject(new NoCopy('The page is too large to keep.'));
      }
      const chunks: Buffer[] = [];
      let size = 0;
      res.on('data', (chunk: Buffer) => {
        size += chunk.length;
        if (size > maxBytes) {
          res.destroy();
          clearTimeout(timer);
          reject(new NoCopy('The page is too large to keep.'));
          return;
        }
        chunks.push(chunk);
      });
      res.on('end', () => {
        clearTimeout(timer);
        resolve({ status, location, contentType, text: Buffer.concat(chunks).toString('utf8') });
      });
      res.on('error', () => {
        clearTimeout(timer);
        reject(new NoCopy('The page could not be read.'));
      });
    });
    req.end();
  });
}

/** Reads the page at a link, or says why no copy can be kept. It never throws. */
export async function readPage(link: string, options: ReadOptions = {}): Promise<PageRead> {
  const resolve = options.resolve ?? systemResolve;
  const maxBytes = options.maxBytes ?? PAGE_MAX_BYTES;
  const maxRedirects = options.maxRedirects ?? 5;
  const deadline = Date.now() + (options.timeoutMs ?? PAGE_TIMEOUT_MS);
  const first = checkLink(link);
  const asGiven = first.ok ? first.url : null;
  const nothing = (reason: string): PageRead => ({
    url: asGiven?.href ?? link.trim(),
    title: '',
    site: asGiven ? asGiven.hostname.replace(/^www\./, '') : '',
    body: '',
    minutes: 0,
    no_copy: reason,
  });
  if (!first.ok) return nothing(first.reason);
  let url = first.url;
  try {
    for (let hop = 0; ; hop++) {
      const address = await loopbackAddress(url, resolve);
      const answer = await fetchOnce(url, address, deadline, maxBytes);
      if (answer.status >= 300 && answer.status < 400) {
        if (!answer.location) throw new NoCopy('The page moved without saying where.');
        if (hop >= maxRedirects) throw new NoCopy('The page moved too many times.');
        let next: URL;
        try {
          next = new URL(answer.location, url);
        } catch {
          throw new NoCopy('The page moved to an address that is not valid.');
        }
        const checked = checkLink(next.href);
        if (!checked.ok) throw new NoCopy(checked.reason === NOT_THIS_MACHINE ? 'The page moved off this machine.' : checked.reason);
        url = checked.url;
        continue;
      }
      if (answer.status >= 400) throw new NoCopy(`The page answered ${answer.status}.`);
      if (answer.text === '' && !/^text\/(html|plain)|xhtml/i.test(answer.contentType)) throw new NoCopy('The page is not text.');
      const copy = copyOf(answer.text, answer.contentType, url);
      if (copy.body === '') return { ...nothing('The page has no words to keep.'), title: copy.title, site: copy.site };
      return { url: first.url.href, ...copy, minutes: readingMinutes(copy.body), no_copy: null };
    }
  } catch (err) {
    if (err instanceof NoCopy) {
      // A name that resolved elsewhere after a redirect is still "off this machine".
      return nothing(err.message === NOT_THIS_MACHINE && url !== first.url ? 'The page moved off this machine.' : err.message);
    }
    return nothing('The page could not be read.');
  }
}
