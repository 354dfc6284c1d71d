// A permission request as an inbox card: its pill, text, the options its buttons send, and the
// agent's last steps before it.
import type { AskOption } from '../../sessions/fold/index.ts';

/** "Deny" sends the first reject_once option, else any rejecting option, else nothing. */
export function denyOption(options: readonly AskOption[]): AskOption | null {
  return options.find((o) => o.kind === 'reject_once') ?? options.find((o) => o.kind.startsWith('reject')) ?? null;
}

/** "Allow once" sends the allow_once option, else any allowing option. */
export function allowOnceOption(options: readonly AskOption[]): AskOption | null {
  return options.find((o) => o.kind === 'allow_once') ?? options.find((o) => o.kind.startsWith('allow')) ?? null;
}

export function alwaysOption(options: readonly AskOption[]): { option: AskOption; label: string } | null {
  const option = options.find((o) => o.kind === 'allow_always');
  return option ? { option, label: option.name || 'Always here' } : null;
}

export type FileStepKind = 'edit' | 'delete' | null;

export const inboxPill = (kind: FileStepKind): string => (kind === 'edit' ? 'Edit' : kind === 'delete' ? 'Delete' : 'Command');

/** The card's text for a command or for a file step. */
export function inboxPermissionText(input: { title: string; taskKey: string | null; machine: string | null; environment: string | null; fileKind: FileStepKind; fileName: string | null }): string {
  const on = input.taskKey ? ` on ${input.taskKey}` : '';
  const where = input.machine ? ` on ${input.machine}` : '';
  if (input.fileKind) return `Your session${on} wants to ${input.fileKind} ${input.fileName ?? input.title}${where}.`;
  const env = input.environment ? ` It has the ${input.environment} secrets.` : '';
  return `Your session${on} wants to run ${input.title}${where}.${env}`;
}

export interface DoneStep {
  verb: string | null;
  target: string | null;
  title: string;
}

const lowerFirst = (s: string) => s.charAt(0).toLowerCase() + s.slice(1);

/** "Last step: <step>." or "Last two steps: <a>, <b>." from the last two completed steps. */
export function lastStepsLine(steps: readonly DoneStep[]): string | null {
  const words = steps.slice(-2).map((s) => (s.verb && s.target ? `${s.verb.toLowerCase()} ${s.target}` : lowerFirst(s.title)));
  if (words.length === 0) return null;
  if (words.length === 1) return `Last step: ${words[0]}.`;
  return `Last two steps: ${words[0]}, ${words[1]}.`;
}

/** The inbox history line of an answered request. */
export function answeredHistory(allowed: boolean, answer: string | null): string {
  if (!allowed) return 'Denied';
  return answer ? `Allowed: ${answer}` : 'Allowed';
}
