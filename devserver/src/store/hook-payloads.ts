// What a checked delivery says, read from the outside service's payload: the words the delivery log
// shows, what the hook learns from it (repository, organisation, workspace) and whether it is a trigger
// bots may watch. Payloads are outside text: every field is read defensively and bounded.

export type HookService = 'sentry' | 'linear';
export type HookKind = 'github' | HookService;

export interface ReadDelivery {
  words: string;
  /** The repository (GitHub), organisation (Sentry) or workspace (Linear) it came from. */
  source: string | null;
  /** A trigger bots may watch: a pull request that opened, a new or returning issue, an issue made or labelled. */
  trigger: boolean;
  /** For the code host: a pull request's end, or a check run that moved. */
  pull: PullNews | null;
}

export type PullNews =
  | { kind: 'closed'; number: number; merged: boolean }
  | { kind: 'check'; numbers: number[]; name: string; status: 'queued' | 'in_progress' | 'completed'; conclusion: string | null };

const WORDS_MAX = 200;

/** Outside text made safe to keep and show as a line: no control characters, bounded. */
export function cleanLine(value: unknown, max = WORDS_MAX): string {
  const text = typeof value === 'string' ? value : '';
  const line = text.replace(/[\u0000-\u001f\u007f-\u009f\u2028\u2029]+/g, ' ').replace(/\s+/g, ' ').trim();
  return line.length > max ? `${line.slice(0, max - 1)}…` : line;
}

const obj = (value: unknown): Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};

const posInt = (value: unknown): number | null => (typeof value === 'number' && Number.isSafeInteger(value) && value > 0 ? value : null);

function titled(head: string, title: string): string {
  return cleanLine(title ? `${head}: ${title}` : head);
}

export function readGithub(event: string, payload: Record<string, unknown>): ReadDelivery {
  const repo = cleanLine(obj(payload.repository).full_name, 140) || null;
  const kind = cleanLine(event, 60) || 'delivery';
  if (kind === 'ping') return { words: 'Ping', source: repo, trigger: false, pull: null };
  if (kind === 'pull_request') {
    const pr = obj(payload.pull_request);
    const number = posInt(payload.number) ?? posInt(pr.number);
    const action = cleanLine(payload.action, 40) || 'changed';
    const title = cleanLine(pr.title);
    const head = number ? `Pull request #${number} ${action}` : `Pull request ${action}`;
    const pull: PullNews | null = action === 'closed' && number ? { kind: 'closed', number, merged: pr.merged === true } : null;
    return { words: titled(head, title), source: repo, trigger: action === 'opened' || action === 'reopened', pull };
  }
  if (kind === 'check_run') {
    const run = obj(payload.check_run);
    const name = cleanLine(run.name, 80) || 'check';
    const status = ['queued', 'in_progress', 'completed'].includes(String(run.status)) ? (run.status as 'queued' | 'in_progress' | 'completed') : 'completed';
    const conclusion = status === 'completed' ? cleanLine(run.conclusion, 40) || 'success' : null;
    const numbers = (Array.isArray(run.pull_requests) ? run.pull_requests : [])
      .map((p) => posInt(obj(p).number))
      .filter((n): n is number => n !== null)
      .slice(0, 20);
    const words = cleanLine(`Check run ${name} ${conclusion ?? status.replace('_', ' ')}`);
    return { words, source: repo, trigger: false, pull: numbers.length ? { kind: 'check', numbers, name, status, conclusion } : null };
  }
  const action = cleanLine(payload.action, 40);
  return { words: cleanLine(action ? `${kind.replace(/_/g, ' ')} ${action}` : kind.replace(/_/g, ' ')), source: repo, trigger: false, pull: null };
}

function sentryOrganisation(payload: Record<string, unknown>, issue: Record<string, unknown>): string | null {
  const named = cleanLine(obj(payload.organization).slug, 80) || cleanLine(obj(issue.organization).slug, 80);
  if (named) return named;
  const address = typeof issue.web_url === 'string' ? issue.web_url : '';
  const match = /\/organizations\/([A-Za-z0-9_-]{1,80})\//.exec(address) ?? /^https?:\/\/([A-Za-z0-9_-]{1,80})\.sentry\.io\//.exec(address);
  return match ? match[1] : null;
}

export function readSentry(resource: string, payload: Record<string, unknown>): ReadDelivery {
  const data = obj(payload.data);
  const issue = obj(data.issue);
  const action = cleanLine(payload.action, 40);
  const title = cleanLine(issue.title);
  const source = sentryOrganisation(payload, issue);
  if (resource === 'installation') return { words: cleanLine(`Installation ${action || 'changed'}`), source, trigger: false, pull: null };
  if (resource !== 'issue' && resource !== '') return { words: cleanLine(`${resource.replace(/_/g, ' ')} ${action}`), source, trigger: false, pull: null };
  if (action === 'created') return { words: titled('New issue', title), source, trigger: true, pull: null };
  if (action === 'unresolved') return { words: titled('Issue came back', title), source, trigger: true, pull: null };
  return { words: titled(`Issue ${action || 'changed'}`, title), source, trigger: false, pull: null };
}

export function readLinear(event: string, payload: Record<string, unknown>): ReadDelivery {
  const data = obj(payload.data);
  const action = cleanLine(payload.action, 40);
  const type = cleanLine(payload.type, 40) || cleanLine(event, 40) || 'Delivery';
  const id = cleanLine(data.identifier, 40);
  const title = cleanLine([id, cleanLine(data.title)].filter(Boolean).join(' '));
  const address = typeof payload.url === 'string' ? payload.url : '';
  const match = /^https:\/\/linear\.app\/([A-Za-z0-9_-]{1,80})\//.exec(address);
  const source = match ? match[1] : cleanLine(payload.organizationId, 80) || null;
  if (type !== 'Issue') return { words: cleanLine(`${type} ${action}`), source, trigger: false, pull: null };
  if (action === 'create') return { words: titled('Issue made', title), source, trigger: true, pull: null };
  const labelled = action === 'update' && 'labelIds' in obj(payload.updatedFrom);
  if (labelled) return { words: titled('Issue labelled', title), source, trigger: true, pull: null };
  return { words: titled(`Issue ${action === 'remove' ? 'removed' : 'changed'}`, title), source, trigger: false, pull: null };
}

/** How each kind signs and names its deliveries. */
export const HOOK_HEADERS: Record<HookKind, { signature: string; prefix: string; id: string; event: string }> = {
  github: { signature: 'x-hub-signature-256', prefix: 'sha256=', id: 'x-github-delivery', event: 'x-github-event' },
  sentry: { signature: 'sentry-hook-signature', prefix: '', id: 'request-id', event: 'sentry-hook-resource' },
  linear: { signature: 'linear-signature', prefix: '', id: 'linear-delivery', event: 'linear-event' },
};

export function readDelivery(kind: HookKind, event: string, payload: Record<string, unknown>): ReadDelivery {
  if (kind === 'github') return readGithub(event, payload);
  if (kind === 'sentry') return readSentry(event, payload);
  return readLinear(event, payload);
}
