// The project's webhooks as the server gives them: the GitHub hook's details and the service hooks.
import { list, obj, personRef, str, type PersonRef } from './read.ts';

export type GithubState = 'not_set_up' | 'no_repository' | 'waiting' | 'receiving' | 'failed';
export type ServiceState = 'not_set_up' | 'needs_secret' | 'waiting' | 'receiving' | 'failed';
export type ServiceName = 'sentry' | 'linear';

export interface Delivery {
  at: string;
  words: string;
  started: string[];
  outcome: string | null;
  signed: boolean;
}

export interface GithubHook {
  project_id: string;
  project_name: string;
  state: GithubState;
  repository: string | null;
  folder: string | null;
  may_set_up: boolean;
  failed: string | null;
}

export interface GithubDetails {
  hook: GithubHook;
  can_set_up: boolean;
  url: string | null;
  set_up_by: PersonRef | null;
  set_up_at: string | null;
  deliveries: Delivery[];
  last_seq: number;
}

export interface ServiceHook {
  service: ServiceName;
  state: ServiceState;
  url: string | null;
  source: string | null;
  set_up_by: PersonRef | null;
  set_up_at: string | null;
  may_set_up: boolean;
  failed: string | null;
  deliveries: Delivery[];
}

export interface ServiceHooks {
  can_set_up: boolean;
  hooks: ServiceHook[];
  last_seq: number;
}

const GITHUB_STATES: readonly GithubState[] = ['not_set_up', 'no_repository', 'waiting', 'receiving', 'failed'];
const SERVICE_STATES: readonly ServiceState[] = ['not_set_up', 'needs_secret', 'waiting', 'receiving', 'failed'];

function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value) ? (value as T) : fallback;
}

export function readDeliveries(value: unknown): Delivery[] {
  return list(value).map((d) => {
    const row = obj(d);
    return {
      at: str(row.at) ?? '',
      words: str(row.words) ?? '',
      started: list(row.started).filter((s): s is string => typeof s === 'string'),
      outcome: str(row.outcome),
      signed: row.signed === true,
    };
  });
}

export function readGithubHook(value: unknown): GithubHook {
  const h = obj(value);
  return {
    project_id: str(h.project_id) ?? '',
    project_name: str(h.project_name) ?? '',
    state: oneOf(h.state, GITHUB_STATES, 'not_set_up'),
    repository: str(h.repository),
    folder: str(h.folder),
    may_set_up: h.may_set_up === true,
    failed: str(h.failed),
  };
}

export function readGithubDetails(answer: unknown): GithubDetails {
  const a = obj(answer);
  return {
    hook: readGithubHook(a.hook),
    can_set_up: a.can_set_up === true,
    url: str(a.url),
    set_up_by: personRef(a.set_up_by),
    set_up_at: str(a.set_up_at),
    deliveries: readDeliveries(a.deliveries),
    last_seq: typeof a.last_seq === 'number' ? a.last_seq : 0,
  };
}

export function readServiceHooks(answer: unknown): ServiceHooks {
  const a = obj(answer);
  const hooks = list(a.hooks)
    .map((value) => {
      const h = obj(value);
      const service = h.service === 'sentry' || h.service === 'linear' ? h.service : null;
      if (!service) return null;
      return {
        service,
        state: oneOf(h.state, SERVICE_STATES, 'not_set_up'),
        url: str(h.url),
        source: str(h.source),
        set_up_by: personRef(h.set_up_by),
        set_up_at: str(h.set_up_at),
        may_set_up: h.may_set_up === true,
        failed: str(h.failed),
        deliveries: readDeliveries(h.deliveries),
      } satisfies ServiceHook;
    })
    .filter((h): h is ServiceHook => h !== null);
  return { can_set_up: a.can_set_up === true, hooks, last_seq: typeof a.last_seq === 'number' ? a.last_seq : 0 };
}

/** The answer of `setUpGithubHook`: the address, the secret shown this once, and the hook. */
export function readGithubSetUp(answer: unknown): { url: string | null; secret: string | null; hook: GithubHook } {
  const a = obj(answer);
  return { url: str(a.url), secret: str(a.secret), hook: readGithubHook(a.hook) };
}
