// Sentences the Passkeys page says about passkeys and what they answered for.
import { nameOf, type PasskeyRecord, type PasskeyUse } from './records.ts';
import { passkeyTime } from './time-texts.ts';

const LOCK_WORDS: Record<string, string> = { off: 'none', chosen: 'the ones I pick', all: 'all of them' };

/** What a passkey last answered for, without its time. */
export function lastUseLabel(use: PasskeyUse): string {
  if (use.hidden) return 'A session you can no longer open';
  switch (use.kind) {
    case 'approved':
      return nameOf(use.session) || 'Prod secrets';
    case 'unlocked':
      return 'Unlocking ' + (use.detail || 'a secret');
    case 'loosened':
      return 'Loosening the lock';
    default:
      return 'Used';
  }
}

/** The "Last answered for" cell. */
export function lastAnsweredFor(passkey: PasskeyRecord, now: number): string {
  if (passkey.last_use) return `${lastUseLabel(passkey.last_use)} · ${passkeyTime(passkey.last_use.at, now)}`;
  if (passkey.last_used_at) return `Used · ${passkeyTime(passkey.last_used_at, now)}`;
  return 'Not used yet';
}

/** One line of "Recent use". */
export function useSentence(use: PasskeyUse): string {
  if (use.hidden) {
    return use.kind === 'approved'
      ? 'Approved for a session you can no longer open'
      : 'Changed a lock in a project you can no longer open';
  }
  switch (use.kind) {
    case 'approved':
      return `Approved Prod secrets for ${nameOf(use.session) || 'a session'} in ${nameOf(use.project) || 'a project'}`;
    case 'unlocked':
      return 'Unlocked ' + (use.detail || 'a Prod secret');
    case 'loosened':
      return 'Changed the lock to ' + (LOCK_WORDS[use.detail ?? ''] ?? (use.detail || 'another'));
    case 'added':
      return 'Added ' + (nameOf(use.passkey) || 'a passkey');
    default:
      return use.detail || 'Used';
  }
}

export function noPasskeysText(admin: boolean): string {
  return admin
    ? 'No passkeys yet. You need one to approve Prod secrets.'
    : 'No passkeys yet. Admins approve Prod secrets with one.';
}

/** The remove dialog's text for `passkey`, given every passkey of the account. */
export function removePasskeyText(passkey: PasskeyRecord, all: PasskeyRecord[], admin: boolean): string {
  const others = all.filter((p) => p.id !== passkey.id);
  let rest: string;
  if (others.length === 0) {
    rest = admin
      ? 'It is your only passkey. You will not be able to approve Prod secrets until you add one.'
      : 'It is your only passkey.';
  } else {
    const kept = others.length === 1 ? `1 other passkey, ${others[0].name}` : `${others.length} other passkeys`;
    rest = `You keep ${kept}${admin ? ', so you can still approve' : ''}.`;
  }
  return 'It stops answering for you at once. ' + rest;
}

export function passkeysFoot(sendsEmail: boolean, host: string): string {
  return (
    (sendsEmail ? 'Adding one asks for a code we email you.' : 'Adding one asks for your password.') +
    ` They work only at this server’s own address, ${host}.`
  );
}
