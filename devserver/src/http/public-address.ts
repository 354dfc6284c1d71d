// The address outside services reach this server at, from the DOVREL_PUBLIC_URL setting.

/** DOVREL_PUBLIC_URL: an http or https address, kept without a trailing slash; unset or empty is none. */
export function readPublicAddress(value: string | undefined): string | null {
  const text = value?.trim() ?? '';
  if (text === '') return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    throw new Error(`DOVREL_PUBLIC_URL is not an address: ${text}`);
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error('DOVREL_PUBLIC_URL must begin with http:// or https://.');
  if (url.search || url.hash || url.username || url.password) throw new Error('DOVREL_PUBLIC_URL is an address without a query, fragment or sign-in.');
  return `${url.origin}${url.pathname.replace(/\/+$/, '')}`;
}
