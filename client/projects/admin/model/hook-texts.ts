// The words of the Connections page: services, state pills, the lines under each hook's name and the
// delivery log's columns.
import { firstName } from '../../../core/format/people.ts';
import { clockTime } from '../../../core/format/time.ts';
import type { Delivery, GithubDetails, GithubState, ServiceHook, ServiceName, ServiceState } from './hooks.ts';

export interface ServiceInfo {
  service: ServiceName;
  name: string;
  does: string;
  whereAddress: string;
  secretName: string;
  secretHint: string;
  whereSetUp: string;
  whereSecret: string;
  learns: 'organisation' | 'workspace';
}

export const SERVICES: Record<ServiceName, ServiceInfo> = {
  sentry: {
    service: 'sentry',
    name: 'Sentry',
    does: 'New issues and issues that come back start the bots that watch for them.',
    whereAddress: 'Paste it in Sentry, as an internal integration’s webhook.',
    secretName: 'Client secret',
    secretHint: 'Sentry makes it. Every delivery is checked against it.',
    whereSetUp: 'Settings, Developer settings, Custom integrations, New internal integration. Tick Issue under Webhooks.',
    whereSecret: 'Sentry shows it on the integration’s page once it is saved.',
    learns: 'organisation',
  },
  linear: {
    service: 'linear',
    name: 'Linear',
    does: 'An issue made or labelled in Linear starts the bots that watch for it.',
    whereAddress: 'Paste it in Linear, as a webhook under Settings, API.',
    secretName: 'Signing secret',
    secretHint: 'Linear makes it. Every delivery is checked against it.',
    whereSetUp: 'Settings, API, Webhooks, New webhook. Tick Issues under Data change events.',
    whereSecret: 'Linear shows it on the webhook’s page once it is saved.',
    learns: 'workspace',
  },
};

export interface Pill {
  text: string;
  tone: 'run' | 'fail' | 'warn';
}

export function githubPill(state: GithubState): Pill | null {
  if (state === 'receiving') return { text: 'Receiving', tone: 'run' };
  if (state === 'failed') return { text: 'Last one failed', tone: 'fail' };
  if (state === 'waiting') return { text: 'Waiting for the ping', tone: 'warn' };
  return null;
}

export function servicePill(state: ServiceState): Pill | null {
  if (state === 'receiving') return { text: 'Receiving', tone: 'run' };
  if (state === 'failed') return { text: 'Last one failed', tone: 'fail' };
  if (state === 'waiting') return { text: 'Waiting for a delivery', tone: 'warn' };
  if (state === 'needs_secret') return { text: 'Needs its secret', tone: 'warn' };
  return null;
}

const SHORT_MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const SHORT_DAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

/** "18 Dec". */
export function dayMonth(time: string): string {
  const d = new Date(time);
  return Number.isNaN(d.getTime()) ? '' : `${d.getDate()} ${SHORT_MONTHS[d.getMonth()]}`;
}

const dayStart = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
const daysBetween = (a: Date, b: Date) => Math.round((dayStart(b) - dayStart(a)) / 86_400_000);

/** The delivery log's When: the time today, "Yesterday", the short weekday within a week, else day and month. */
export function whenText(time: string, now: Date): string {
  const d = new Date(time);
  if (Number.isNaN(d.getTime())) return '';
  const days = daysBetween(d, now);
  if (days <= 0) return clockTime(d);
  if (days === 1) return 'Yesterday';
  if (days < 7) return SHORT_DAYS[d.getDay()];
  return dayMonth(time);
}

/** The GitHub hook's name: the repository, else the last part of the folder, else the project's name. */
export function githubName(details: GithubDetails): string {
  const { hook } = details;
  if (hook.repository) return hook.repository;
  const last = hook.folder?.split('/').filter(Boolean).pop();
  return last || hook.project_name;
}

function setUpTail(by: { display_name: string } | null): string {
  return by ? ` · set up by ${firstName(by.display_name)}` : ' · set up';
}

export function githubLine(details: GithubDetails): string {
  const { hook } = details;
  if (hook.state === 'no_repository') return 'No repository. A project made from a shared folder has one.';
  if (hook.state === 'not_set_up') return 'Not set up';
  const learned = hook.repository ? 'learned from the first delivery' : 'named by its first delivery';
  const on = details.set_up_at ? ` on ${dayMonth(details.set_up_at)}` : '';
  return `${learned}${setUpTail(details.set_up_by)}${on}`;
}

export function serviceLine(hook: ServiceHook, now: Date): string {
  const learned = hook.source ? 'learned from the first delivery' : 'named by its first delivery';
  let on = '';
  if (hook.set_up_at) on = daysBetween(new Date(hook.set_up_at), now) <= 0 ? ' today' : ` on ${dayMonth(hook.set_up_at)}`;
  return `${learned}${setUpTail(hook.set_up_by)}${on}`;
}

/** Why Set up cannot be pressed, or null when it can. */
export function setUpBlocked(canSetUp: boolean, maySetUp: boolean, projectName: string, plural: boolean): string | null {
  if (!maySetUp) return `Only an admin of ${projectName} sets up its ${plural ? 'webhooks' : 'webhook'}.`;
  if (!canSetUp) return 'This server does not know its own address yet.';
  return null;
}

export function startedText(delivery: Delivery): string {
  return delivery.started.length ? delivery.started.join(', ') : (delivery.outcome ?? '');
}

export function checkedText(delivery: Delivery): string {
  return delivery.signed ? 'signed' : 'bad signature';
}

export function noDeliveries(from: string): string {
  return `Nothing has come from ${from} in the last 7 days.`;
}
