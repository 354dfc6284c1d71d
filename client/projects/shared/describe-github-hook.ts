// Sentences of the GitHub webhook's changes; they have no actor, so they stand on their own.
import type { EventDescription } from './describe-project-event.ts';

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');
const bounded = (line: string) => (line.length > 140 ? `${line.slice(0, 140)}…` : line);
const stop = (line: string) => (/[.?!…]$/.test(line) ? line : `${line}.`);

export function describeGithubHook(payload: Record<string, unknown>): EventDescription | null {
  const repository = bounded(text(payload.repository));
  const forRepo = repository ? ` for ${repository}` : '';
  switch (payload.state) {
    case 'no_repository':
      return { text: 'GitHub\'s webhook has no repository yet.', bare: true };
    case 'not_set_up':
      return { text: 'GitHub\'s webhook was taken away.', bare: true };
    case 'waiting':
      return { text: `GitHub's webhook was set up${forRepo} and waits for GitHub's first delivery.`, bare: true };
    case 'receiving': {
      const last = bounded(text(payload.last));
      return { text: stop(`GitHub's webhook${forRepo} took a delivery${last ? `: ${last}` : ''}`), bare: true };
    }
    case 'failed':
      return { text: `GitHub's webhook${forRepo} refused a delivery it could not check.`, tone: 'amber', bare: true };
    default:
      return null;
  }
}
