// Words of a request to open locked secrets, in the session and in the inbox, and of its approval.
import { counted, firstName } from '../../../core/format/index.ts';

export const SECRET_STATE_WORDS: Record<string, string> = {
  asking: 'Waiting for approval',
  approved: 'approved',
  denied: 'denied',
  revoked: 'revoked',
  expired: 'Nobody approved it in time',
  ended: 'The session ended before it was approved',
};

export interface SecretAsk {
  environment: string;
  names: string[];
  every: boolean;
  command: string;
  state: string;
  by: { id: string; display_name: string } | null;
  why: string | null;
}

/** "Prod" for "prod": environments are named with a capital in headings. */
export const environmentName = (env: string): string => (env ? env.charAt(0).toUpperCase() + env.slice(1) : 'These');

/** "All <N> secret(s)" or "<N> chosen secret(s)". */
export function secretsCount(ask: Pick<SecretAsk, 'names' | 'every'>, capital = true): string {
  const n = ask.names.length;
  if (ask.every) return `${capital ? 'All' : 'all'} ${counted(n, 'secret')}`;
  return `${n} chosen ${n === 1 ? 'secret' : 'secrets'}`;
}

/** The first line of an asking card: "Prod secrets are locked". */
export const lockedHeading = (ask: SecretAsk): string => `${environmentName(ask.environment)} secrets are locked`;

export const approverFoot = (mayApprove: boolean): string =>
  mayApprove ? 'Covers this session only, until 1 hour after its last use' : 'An admin approves it with a passkey';

/** An answered request in one line and its reason. */
export function answeredLines(ask: SecretAsk, meId: string | null): { line: string; detail: string } {
  const words = SECRET_STATE_WORDS[ask.state] ?? ask.state;
  const env = environmentName(ask.environment);
  let line: string;
  if (['approved', 'denied', 'revoked'].includes(ask.state) && ask.by) {
    const who = meId !== null && ask.by.id === meId ? 'You' : firstName(ask.by.display_name) || 'Someone';
    line = `${who} ${words} ${env} secrets`;
  } else if (['approved', 'denied', 'revoked'].includes(ask.state)) {
    line = `${env} secrets ${words}`;
  } else {
    line = words;
  }
  let detail: string;
  if (ask.state === 'approved') detail = 'They are open for this session only, until 1 hour after their last use.';
  else if (ask.why) detail = ask.why;
  else detail = `${secretsCount(ask)}, for ${ask.command ? ask.command : 'a command'}.`;
  return { line, detail };
}

/** "a", "a and b", "a, b and c", then " and <N> more". */
export function namesPhrase(names: readonly string[]): string {
  const shown = names.slice(0, 3);
  const more = names.length - shown.length;
  let text = shown.length <= 1 ? (shown[0] ?? '') : shown.length === 2 ? `${shown[0]} and ${shown[1]}` : `${shown[0]}, ${shown[1]} and ${shown[2]}`;
  if (more > 0) text += ` and ${more} more`;
  return text;
}

/** The inbox card's text: whose session wants what, for which command. */
export function inboxSecretText(input: { ownerName: string; mine: boolean; taskKey: string | null; every: boolean; names: string[]; command: string }): string {
  const whose = input.mine ? 'Your session' : `${firstName(input.ownerName) || 'Someone'}’s session`;
  const where = input.taskKey ? ` on ${input.taskKey}` : '';
  const what = input.every ? 'every locked secret' : namesPhrase(input.names);
  const command = input.command ? ` to run ${input.command}` : '';
  return `${whose}${where} wants ${what}${command}. It stays open an hour after its last use.`;
}

/** What the approval dialog says it wants. */
export function approvalWants(ask: Pick<SecretAsk, 'command' | 'every' | 'names'>): string {
  if (ask.command) return `Wants to run ${ask.command}`;
  if (ask.every) return 'Wants every locked secret';
  if (ask.names.length === 1) return 'Wants one secret';
  return `Wants ${ask.names.length} secrets`;
}
