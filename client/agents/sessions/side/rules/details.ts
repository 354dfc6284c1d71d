// The Session details popover behind the environment chip: where it runs and the secrets it may use.
import { firstName } from '../../../../core/format/index.ts';
import { agentName } from '../../model/agents.ts';
import type { SessionRecord } from '../../model/types.ts';
import type { SecretRequest } from '../../fold/types.ts';
import { environmentName } from './panel.ts';
import type { ProjectSecret } from './facts.ts';

export const DETAILS_TITLE = 'Session details';
export const CLOUD_SWITCH = 'Move to a cloud machine if it goes offline';
export const CLOUD_TIP = 'Cloud machines are not built yet';
export const DETAILS_FOOT = 'The agent runs commands with these. It never reads them, nothing is written into the repository, and any value that shows up in output is masked first.';
export const MASKED = '••••••••';

export function homeShort(folder: string): string {
  return folder.replace(/^\/(?:home|Users)\/[^/]+(?=\/|$)/, '~').replace(/^\/root(?=\/|$)/, '~');
}

export interface DetailRow {
  label: string;
  value: string;
  tip?: string;
}

export function whereRows(record: SessionRecord, meId: string | null): DetailRow[] {
  const mine = record.owner.id === meId;
  const owner = firstName(record.owner.display_name);
  const rows: DetailRow[] = [
    { label: 'Runs on', value: `${record.machine?.name ?? 'Removed machine'} \u00b7 ${mine ? 'Only you' : `Only ${owner}`}` },
    { label: 'Agent', value: `${agentName(record.agent, record.agent_name)}, ${mine ? 'your' : `${owner}\u2019s`} own sign-in` },
  ];
  if (record.folder) rows.push({ label: 'Folder', value: homeShort(record.folder), tip: record.folder });
  rows.push(record.folder && record.branch ? { label: 'Branch', value: record.branch } : { label: 'Branch', value: 'none: it changes no files' });
  return rows;
}

export interface EnvironmentCard {
  title: string;
  state: string;
  names: { name: string; masked: string }[];
  more: string | null;
  empty: string | null;
}

export function environmentCard(environment: string, secrets: readonly ProjectSecret[], sessionId: string): EnvironmentCard {
  const env = environmentName(environment);
  const mine = secrets.filter((s) => s.environment === environment);
  const used = mine.filter((s) => s.lastUsedSession === sessionId).length;
  return {
    title: env,
    state: mine.length === 0 ? 'none set' : used > 0 ? `${used} in use` : 'not used yet',
    names: mine.slice(0, 2).map((s) => ({ name: s.name, masked: MASKED })),
    more: mine.length > 2 ? `and ${mine.length - 2} more` : null,
    empty: mine.length === 0 ? `No ${env} secrets yet` : null,
  };
}

/** The Prod card, shown for a session outside Prod that asked for Prod secrets or could. */
export function prodCard(environment: string, secrets: readonly ProjectSecret[], requests: readonly SecretRequest[], mayApprove: boolean): { locked: string; state: string } | null {
  const locked = secrets.filter((s) => s.environment === 'prod' && s.locked).length;
  if (environment === 'prod' || (requests.length === 0 && locked === 0)) return null;
  const last = requests[requests.length - 1];
  const state = !last ? 'not asked for' : last.state === 'asking' ? (mayApprove ? 'Waiting for you' : 'Waiting for approval') : last.state === 'approved' ? 'Approved' : 'not asked for';
  return { locked: `${locked} locked`, state };
}

const ANSWER_WORDS: Record<string, string> = { approved: 'approved', denied: 'denied', revoked: 'revoked', closed: 'closed', ended: 'closed' };

/** "Access in this session": the start, then each request and its answer. */
export function accessTimeline(environment: string, requests: readonly SecretRequest[]): string[] {
  const lines = [`${environmentName(environment)} opened at the start`];
  for (const r of requests) {
    const env = environmentName(r.environment);
    lines.push(`${env} requested by the agent`);
    if (r.state === 'asking') continue;
    if (r.state === 'expired') {
      lines.push(`${env} closed, nobody answered in time`);
      continue;
    }
    const words = ANSWER_WORDS[r.state] ?? r.state;
    lines.push(`${env} ${words}${r.by ? ` by ${r.by.display_name}` : ''}`);
  }
  return lines;
}

/** The project's secrets answer, loosely read. */
export function readSecrets(answer: unknown): ProjectSecret[] {
  const list = (answer as { secrets?: unknown } | null)?.secrets;
  if (!Array.isArray(list)) return [];
  return list.flatMap((s) => {
    if (typeof s !== 'object' || s === null) return [];
    const x = s as Record<string, unknown>;
    const last = x.last_used as { session_id?: unknown } | null | undefined;
    return typeof x.name === 'string'
      ? [{ name: x.name, environment: String(x.environment ?? ''), locked: x.locked === true, lastUsedSession: typeof last?.session_id === 'string' ? last.session_id : null }]
      : [];
  });
}
