// The phone approval page's address: what it reads from the fragment, and where it goes back to.

export interface PhoneParams {
  code: string | null;
  request: string | null;
  back: string | null;
}

const BACK_SCHEMES = /^(dovrelwork|exp|exps):\/\//i;

/** Only the app's own schemes are kept for going back; a web address is ignored. */
export function keptBack(back: string | null): string | null {
  return back && BACK_SCHEMES.test(back) ? back : null;
}

export function readPhoneParams(hash: string): PhoneParams {
  const fragment = new URLSearchParams(hash.replace(/^#/, ''));
  const value = (name: string) => fragment.get(name) || null;
  return { code: value('code'), request: value('request'), back: keptBack(value('back')) };
}

/** The back address with "approved=<request id>" added to its query. */
export function backWithApproved(back: string, requestId: string): string {
  const hashAt = back.indexOf('#');
  const base = hashAt === -1 ? back : back.slice(0, hashAt);
  const fragment = hashAt === -1 ? '' : back.slice(hashAt);
  const joiner = base.includes('?') ? (/[?&]$/.test(base) ? '' : '&') : '?';
  return `${base}${joiner}approved=${encodeURIComponent(requestId)}${fragment}`;
}
