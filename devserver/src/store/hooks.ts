// Webhooks of a project: the code host's pull-request hook and the Sentry and Linear hooks that start
// bots. The server makes each hook's address (a random path; a new set-up makes a new one and the old
// one stops working) and, for GitHub, its secret; Sentry and Linear make theirs and it is pasted here.
// Secrets are kept sealed (hook-secrets.ts) and never returned after the answer that made them.
import { randomBytes } from 'node:crypto';
import { badRequest, conflict, forbidden, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent, lastSeq } from './event-log.ts';
import type { HookKind, HookService } from './hook-payloads.ts';
import { sealHookSecret, type SealedSecret } from './hook-secrets.ts';
import { mayManage, projectFor } from './projects.ts';
import type { Person, Project } from './types.ts';

export const HOOK_SERVICES: readonly HookService[] = ['sentry', 'linear'];
/** Deliveries older than this leave the log. */
export const DELIVERY_DAYS = 7;
const DAY_MS = 24 * 60 * 60 * 1000;
/** At most this many deliveries are kept per hook, newest first. */
const DELIVERIES_KEPT = 300;
export const SECRET_MAX = 512;

export type GithubState = 'not_set_up' | 'no_repository' | 'waiting' | 'receiving' | 'failed';
export type ServiceState = 'not_set_up' | 'needs_secret' | 'waiting' | 'receiving' | 'failed';

export interface DeliveryRecord {
  at: string;
  words: string;
  started: string[];
  outcome: string | null;
  signed: boolean;
}

interface HookBase {
  project_id: string;
  path_id: string;
  secret: SealedSecret | null;
  set_up_by: string;
  set_up_at: string;
  failed: string | null;
  deliveries: DeliveryRecord[];
  /** Delivery ids already taken, with when: a second one with the same id is a replay. */
  seen: Record<string, string>;
}

export interface GithubHookRecord extends HookBase {
  state: 'waiting' | 'receiving' | 'failed';
  /** The repository named by the first delivery. */
  repository: string | null;
}

export interface ServiceHookRecord extends HookBase {
  service: HookService;
  state: 'needs_secret' | 'waiting' | 'receiving' | 'failed';
  /** The organisation or workspace learned from the first delivery. */
  source: string | null;
}

export type HookTarget = { kind: 'github'; hook: GithubHookRecord } | { kind: HookService; hook: ServiceHookRecord };

export const hooksDomain = defineDomain({
  name: 'hooks',
  empty: () => ({
    /** By project id. */
    github: new Map<string, GithubHookRecord>(),
    /** By `${project_id}:${service}`. */
    services: new Map<string, ServiceHookRecord>(),
  }),
});

const state = (core: StoreCore) => core.state(hooksDomain);
const serviceKey = (projectId: string, service: HookService) => `${projectId}:${service}`;
const newPath = () => randomBytes(24).toString('base64url');

export function isHookService(value: string): value is HookService {
  return (HOOK_SERVICES as readonly string[]).includes(value);
}

/** The address a hook's deliveries go to, or null while the server does not know its own. */
export function hookUrl(address: string | null, kind: HookKind, pathId: string): string | null {
  return address ? `${address.replace(/\/+$/, '')}/hooks/${kind}/${pathId}` : null;
}

/** The hook a delivery address names; an old or unknown address finds nothing. */
export function hookAtPath(core: StoreCore, kind: string, pathId: string): HookTarget | null {
  if (kind === 'github') {
    for (const hook of state(core).github.values()) if (hook.path_id === pathId) return { kind: 'github', hook };
    return null;
  }
  if (!isHookService(kind)) return null;
  for (const hook of state(core).services.values()) if (hook.service === kind && hook.path_id === pathId) return { kind, hook };
  return null;
}

export function githubHookOf(core: StoreCore, projectId: string): GithubHookRecord | undefined {
  return state(core).github.get(projectId);
}

export function serviceHookOf(core: StoreCore, projectId: string, service: HookService): ServiceHookRecord | undefined {
  return state(core).services.get(serviceKey(projectId, service));
}

/** The deliveries of the last 7 days, newest first. */
export function recentDeliveries(core: StoreCore, hook: HookBase): DeliveryRecord[] {
  const since = core.nowMs() - DELIVERY_DAYS * DAY_MS;
  return hook.deliveries.filter((d) => Date.parse(d.at) >= since);
}

/** Keeps a delivery in the log, dropping what is older than the log keeps. */
export function logDelivery(core: StoreCore, hook: HookBase, delivery: Omit<DeliveryRecord, 'at'>): DeliveryRecord {
  const entry = { at: core.now(), ...delivery };
  hook.deliveries = [entry, ...recentDeliveries(core, hook)].slice(0, DELIVERIES_KEPT);
  const since = core.nowMs() - DELIVERY_DAYS * DAY_MS;
  for (const [id, at] of Object.entries(hook.seen)) if (Date.parse(at) < since) delete hook.seen[id];
  return entry;
}

const mayNotSetUp = (project: Project, service: boolean) =>
  forbidden(`Only an admin of ${project.name} sets up its ${service ? 'webhooks' : 'webhook'}.`);
const noAddress = () => conflict('This server does not know its own address yet.', 'no_public_address');

function managed(core: StoreCore, userId: string, projectId: string, service: boolean, address: string | null): Project {
  const project = projectFor(core, userId, projectId);
  if (!mayManage(core, userId, project)) throw mayNotSetUp(project, service);
  if (!address) throw noAddress();
  return project;
}

// GitHub

export function githubState(core: StoreCore, project: Project): GithubState {
  const hook = githubHookOf(core, project.id);
  if (hook) return hook.state;
  return project.repository ? 'not_set_up' : 'no_repository';
}

export function githubHookView(core: StoreCore, userId: string, project: Project) {
  const hook = githubHookOf(core, project.id);
  return {
    project_id: project.id,
    project_name: project.name,
    state: githubState(core, project),
    repository: hook?.repository ?? null,
    folder: project.repository?.folder ?? null,
    may_set_up: mayManage(core, userId, project),
    failed: hook?.state === 'failed' ? hook.failed : null,
  };
}

export function githubHookDetails(core: StoreCore, userId: string, projectId: string, address: string | null) {
  const project = projectFor(core, userId, projectId);
  const hook = githubHookOf(core, project.id);
  return {
    hook: githubHookView(core, userId, project),
    can_set_up: address !== null,
    url: hook ? hookUrl(address, 'github', hook.path_id) : null,
    set_up_by: hook ? person(core, hook.set_up_by) : null,
    set_up_at: hook?.set_up_at ?? null,
    deliveries: hook ? recentDeliveries(core, hook) : [],
    last_seq: lastSeq(core, project.id),
  };
}

export function githubEvent(core: StoreCore, project: Project, last: string | null = null): void {
  const hook = githubHookOf(core, project.id);
  appendEvent(core, project.id, 'github_hook.changed', null, {
    state: githubState(core, project),
    repository: hook?.repository ?? null,
    last,
  });
}

/** Sets the hook up, or again: a new address and a new secret, shown in this answer only. */
export function setUpGithubHook(core: StoreCore, userId: string, projectId: string, address: string | null) {
  const project = managed(core, userId, projectId, false, address);
  if (!project.repository) throw conflict('No repository. A project made from a shared folder has one.', 'no_repository');
  const secret = randomBytes(32).toString('base64url');
  const before = githubHookOf(core, project.id);
  const hook: GithubHookRecord = {
    project_id: project.id,
    path_id: newPath(),
    secret: sealHookSecret(core, 'github', project.id, secret),
    set_up_by: userId,
    set_up_at: core.now(),
    failed: null,
    deliveries: before?.deliveries ?? [],
    seen: before?.seen ?? {},
    state: 'waiting',
    repository: before?.repository ?? null,
  };
  state(core).github.set(project.id, hook);
  githubEvent(core, project);
  return { url: hookUrl(address, 'github', hook.path_id), secret, hook: githubHookView(core, userId, project) };
}

export function githubHookAnswer(core: StoreCore, userId: string, projectId: string) {
  return githubHookView(core, userId, projectFor(core, userId, projectId));
}

export function removeGithubHook(core: StoreCore, userId: string, projectId: string): void {
  const project = projectFor(core, userId, projectId);
  if (!mayManage(core, userId, project)) throw mayNotSetUp(project, false);
  if (!state(core).github.delete(project.id)) throw notFound('This project has no GitHub webhook.');
  githubEvent(core, project);
}

/** Every GitHub hook of a workspace's projects the reader may open. */
export function githubHooksOf(core: StoreCore, userId: string, projects: Project[]) {
  return { hooks: projects.map((p) => githubHookView(core, userId, p)) };
}

// Sentry and Linear

export function serviceHookView(core: StoreCore, userId: string, project: Project, service: HookService, address: string | null) {
  const hook = serviceHookOf(core, project.id, service);
  return {
    service,
    state: (hook?.state ?? 'not_set_up') as ServiceState,
    url: hook ? hookUrl(address, service, hook.path_id) : null,
    source: hook?.source ?? null,
    set_up_by: hook ? (person(core, hook.set_up_by) as Person) : null,
    set_up_at: hook?.set_up_at ?? null,
    may_set_up: mayManage(core, userId, project),
    failed: hook?.state === 'failed' ? hook.failed : null,
    deliveries: hook ? recentDeliveries(core, hook) : [],
  };
}

export function serviceHooks(core: StoreCore, userId: string, projectId: string, address: string | null) {
  const project = projectFor(core, userId, projectId);
  return {
    can_set_up: address !== null,
    hooks: HOOK_SERVICES.map((service) => serviceHookView(core, userId, project, service, address)),
    last_seq: lastSeq(core, project.id),
  };
}

export function serviceEvent(core: StoreCore, project: Project, service: HookService, last: string | null = null): void {
  const hook = serviceHookOf(core, project.id, service);
  appendEvent(core, project.id, 'service_hook.changed', null, {
    service,
    state: hook?.state ?? 'not_set_up',
    source: hook?.source ?? null,
    last,
  });
}

/** Sets the service's hook up (again): a new address, and it waits for the service's secret. */
export function setUpServiceHook(core: StoreCore, userId: string, projectId: string, service: HookService, address: string | null) {
  const project = managed(core, userId, projectId, true, address);
  const before = serviceHookOf(core, project.id, service);
  state(core).services.set(serviceKey(project.id, service), {
    project_id: project.id,
    service,
    path_id: newPath(),
    secret: null,
    set_up_by: userId,
    set_up_at: core.now(),
    failed: null,
    deliveries: before?.deliveries ?? [],
    seen: before?.seen ?? {},
    state: 'needs_secret',
    source: before?.source ?? null,
  });
  serviceEvent(core, project, service);
  return serviceHooks(core, userId, project.id, address);
}

export function setServiceSecret(core: StoreCore, userId: string, projectId: string, service: HookService, secret: string): void {
  const project = projectFor(core, userId, projectId);
  if (!mayManage(core, userId, project)) throw mayNotSetUp(project, true);
  const hook = serviceHookOf(core, project.id, service);
  if (!hook) throw conflict('Set the webhook up first.', 'not_set_up');
  const trimmed = secret.trim();
  if (trimmed === '') throw badRequest('Paste the secret first.');
  if (trimmed.length > SECRET_MAX) throw badRequest(`The secret is too long: at most ${SECRET_MAX} characters.`);
  hook.secret = sealHookSecret(core, service, project.id, trimmed);
  hook.state = 'waiting';
  hook.failed = null;
  serviceEvent(core, project, service);
}

export function removeServiceHook(core: StoreCore, userId: string, projectId: string, service: HookService): void {
  const project = projectFor(core, userId, projectId);
  if (!mayManage(core, userId, project)) throw mayNotSetUp(project, true);
  if (!state(core).services.delete(serviceKey(project.id, service))) throw notFound('This project has no such webhook.');
  serviceEvent(core, project, service);
}

/** Puts a hook in place as it stands, for the demo. */
export function insertGithubHook(core: StoreCore, hook: GithubHookRecord): void {
  state(core).github.set(hook.project_id, hook);
}

export function insertServiceHook(core: StoreCore, hook: ServiceHookRecord): void {
  state(core).services.set(serviceKey(hook.project_id, hook.service), hook);
}
