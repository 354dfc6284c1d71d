// Which addresses the server may read a page from: only this machine's own loopback. Everything here
// is pure, so the table of addresses in its test is the whole rule.

/** A dotted IPv4 address as four numbers, or null when it is not one. */
function ipv4Parts(text: string): number[] | null {
  const m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(text);
  if (!m) return null;
  const parts = m.slice(1).map(Number);
  return parts.every((p) => p <= 255) ? parts : null;
}

/** An IPv6 address as eight 16-bit groups (an embedded IPv4 tail included), or null. */
function ipv6Groups(text: string): number[] | null {
  let rest = text.toLowerCase();
  const zone = rest.indexOf('%');
  if (zone >= 0) rest = rest.slice(0, zone);
  const lastColon = rest.lastIndexOf(':');
  if (lastColon < 0) return null;
  const last = rest.slice(lastColon + 1);
  if (last.includes('.')) {
    // An IPv4 tail is two groups written the other way.
    const v4 = ipv4Parts(last);
    if (!v4) return null;
    rest = `${rest.slice(0, lastColon + 1)}${((v4[0] << 8) | v4[1]).toString(16)}:${((v4[2] << 8) | v4[3]).toString(16)}`;
  }
  const halves = rest.split('::');
  if (halves.length > 2) return null;
  const read = (s: string) => (s === '' ? [] : s.split(':'));
  const head = read(halves[0]);
  const back = halves.length === 2 ? read(halves[1]) : [];
  if (![...head, ...back].every((g) => /^[0-9a-f]{1,4}$/.test(g))) return null;
  const given = head.length + back.length;
  if (halves.length === 1 ? given !== 8 : given > 7) return null;
  const fill: number[] = new Array(8 - given).fill(0);
  return [...head.map((g) => parseInt(g, 16)), ...(halves.length === 2 ? fill : []), ...back.map((g) => parseInt(g, 16))];
}

/**
 * True only for an IP address on this machine's loopback: 127.0.0.0/8, ::1, and 127.0.0.0/8 written
 * as an IPv4-mapped IPv6 address. Names, 0.0.0.0, private and link-local ranges are not loopback.
 */
export function isLoopbackAddress(address: string): boolean {
  const v4 = ipv4Parts(address);
  if (v4) return v4[0] === 127;
  const v6 = ipv6Groups(address);
  if (!v6) return false;
  if (v6.slice(0, 7).every((g) => g === 0) && v6[7] === 1) return true;
  const mapped = v6.slice(0, 5).every((g) => g === 0) && v6[5] === 0xffff;
  return mapped && v6[6] >> 8 === 127;
}

export type LinkCheck = { ok: true; url: URL } | { ok: false; reason: string };

export const NOT_THIS_MACHINE = 'This server reads only pages on its own machine.';

/**
 * The address a page may be read from, before any name is resolved: HTTP or HTTPS, no user name or
 * password in it. A host given as an IP literal must already be loopback; a name is resolved and
 * checked by the reader.
 */
export function checkLink(text: string): LinkCheck {
  let url: URL;
  try {
    url = new URL(/^[a-z][a-z0-9+.-]*:/i.test(text.trim()) ? text.trim() : `http://${text.trim()}`);
  } catch {
    return { ok: false, reason: 'That is not a web address.' };
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return { ok: false, reason: 'Only web pages (http or https) are read.' };
  if (url.username !== '' || url.password !== '') return { ok: false, reason: 'An address with a user name or password is not read.' };
  const host = hostOf(url);
  if (isIpLiteral(host) && !isLoopbackAddress(host)) return { ok: false, reason: NOT_THIS_MACHINE };
  return { ok: true, url };
}

/** The URL's host without the brackets of an IPv6 literal. */
export function hostOf(url: URL): string {
  return url.hostname.startsWith('[') ? url.hostname.slice(1, -1) : url.hostname;
}

export function isIpLiteral(host: string): boolean {
  return ipv4Parts(host) !== null || ipv6Groups(host) !== null;
}

/** Every address a name resolved to must be loopback; one that is not refuses the whole name. */
export function allLoopback(addresses: readonly string[]): boolean {
  return addresses.length > 0 && addresses.every(isLoopbackAddress);
}
