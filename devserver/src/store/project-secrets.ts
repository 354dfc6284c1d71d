// A project's secrets per environment, kept sealed, and its environment settings: the setup command
// a new session runs first, its time limit, and which secrets new sessions get. Values leave the
// server only towards the runner of a session that may use them; no answer ever carries one.
import { badRequest, forbidden, notFound } from '../http/errors.ts';
import { userById } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { parseDotenv, SECRET_NAME, SECRET_VALUE_MAX } from './dotenv.ts';
import { verifyPasskeyAnswer, type PasskeyAnswer } from './passkeys.ts';
import { mayManage } from './projects.ts';
import { openValue, keepsSecrets, SealError, sealValue } from './sealing.ts';
import type { Person, Project } from './types.ts';
import { isWorkspaceAdmin } from './workspaces.ts';

export const ENVIRONMENTS = ['dev', 'preview', 'prod'] as const;
export type SecretEnvironment = (typeof ENVIRONMENTS)[number];
export type ProdLock = 'off' | 'chosen' | 'all';
const LOCK_ORDER: Record<ProdLock, number> = { off: 0, chosen: 1, all: 2 };
export const SETUP_COMMAND_MAX = 4000;
export const ENV_WORDS: Record<SecretEnvironment, string> = { dev: 'Dev', preview: 'Preview', prod: 'Prod' };

export interface SecretRecord {
  project_id: string;
  environment: SecretEnvironment;
  name: string;
  /** The value sealed for this project, environment and name (sealing.ts); never the value itself. */
  sealed: string;
  /** Picked to stay locked when the Prod lock is `chosen`. */
  locked: boolean;
  added_at: string;
  rotated: boolean;
  last_used: { session_id: string; owner: Person; at: string } | null;
}

export type SetupResult = 'running' | 'passed' | 'failed' | 'ran_too_long' | 'did_not_start';

export interface SetupRun {
  session_id: string;
  session_title: string;
  machine_name: string;
  started_at: string;
  seconds: number;
  result: SetupResult;
}

export interface EnvironmentRecord {
  setup_command: string;
  setup_minutes: number;
  default_environment: 'dev' | 'preview';
  no_secrets: boolean;
}

const DEFAULT_ENVIRONMENT: EnvironmentRecord = { setup_command: '', setup_minutes: 10, default_environment: 'dev', no_secrets: false };
const RUNS_KEPT = 20;

export const projectSecretsDomain = defineDomain({
  name: 'project-secrets',
  empty: () => ({
    secrets: [] as SecretRecord[],
    locks: new Map<string, ProdLock>(),
    environments: new Map<string, EnvironmentRecord>(),
    runs: new Map<string, SetupRun[]>(),
  }),
});
const state = (core: StoreCore) => core.state(projectSecretsDomain);

export const isEnvironment = (v: unknown): v is SecretEnvironment => typeof v === 'string' && (ENVIRONMENTS as readonly string[]).includes(v);
const sealContext = (projectId: string, environment: string, name: string) => `secret/${projectId}/${environment}/${name}`;

export function prodLockOf(core: StoreCore, projectId: string): ProdLock {
  return state(core).locks.get(projectId) ?? 'all';
}

export function environmentOf(core: StoreCore, projectId: string): EnvironmentRecord {
  return { ...DEFAULT_ENVIRONMENT, ...state(core).environments.get(projectId) };
}

export function secretsOf(core: StoreCore, projectId: string, environment?: SecretEnvironment): SecretRecord[] {
  return state(core).secrets.filter((s) => s.project_id === projectId && (environment === undefined || s.environment === environment));
}

/** A Prod secret counts as locked when the lock is `all`, or `chosen` and it was picked. */
export function isLocked(core: StoreCore, secret: SecretRecord): boolean {
  if (secret.environment !== 'prod') return false;
  const lock = prodLockOf(core, secret.project_id);
  return lock === 'all' || (lock === 'chosen' && secret.locked);
}

function isAdmin(core: StoreCore, project: Project, userId: string): boolean {
  return isWorkspaceAdmin(core, project.workspace_id, userId);
}

function mayChangeEnvironment(core: StoreCore, project: Project, userId: string, environment: SecretEnvironment): void {
  if (environment === 'prod' && !isAdmin(core, project, userId)) throw forbidden('Only a workspace admin changes Prod secrets.');
}

function checkName(name: string): void {
  if (!SECRET_NAME.test(name)) throw badRequest('A name is capital letters, digits and underscores, like STRIPE_KEY.');
}

function checkValue(value: string): void {
  if (value === '') throw badRequest('The value is empty.');
  if (value.length > SECRET_VALUE_MAX) throw badRequest('The value is longer than 32 KB.');
}

function findSecret(core: StoreCore, projectId: string, environment: SecretEnvironment, name: string): SecretRecord | undefined {
  return state(core).secrets.find((s) => s.project_id === projectId && s.environment === environment && s.name === name);
}

function eventFor(core: StoreCore, project: Project, kind: string, userId: string | null, secret: { name: string; environment: string }): void {
  appendEvent(core, project.id, kind, userId, { name: secret.name, environment: secret.environment });
}

function sameValue(core: StoreCore, secret: SecretRecord, value: string): boolean {
  try {
    return openValue(core, secret.sealed, sealContext(secret.project_id, secret.environment, secret.name)) === value;
  } catch (err) {
    if (err instanceof SealError) return false;
    throw err;
  }
}

/** Adds a secret or gives it a new value; answers whether it was new, changed or already so. */
function putSecret(core: StoreCore, project: Project, userId: string, environment: SecretEnvironment, name: string, value: string): 'added' | 'rotated' | 'unchanged' {
  const existing = findSecret(core, project.id, environment, name);
  if (existing && sameValue(core, existing, value)) return 'unchanged';
  const sealed = sealValue(core, value, sealContext(project.id, environment, name));
  if (existing) {
    existing.sealed = sealed;
    existing.rotated = true;
    existing.last_used = null;
    eventFor(core, project, 'secret.rotated', userId, existing);
    return 'rotated';
  }
  const secret: SecretRecord = { project_id: project.id, environment, name, sealed, locked: false, added_at: core.now(), rotated: false, last_used: null };
  state(core).secrets.push(secret);
  eventFor(core, project, 'secret.added', userId, secret);
  return 'added';
}

export function setSecret(core: StoreCore, userId: string, project: Project, environment: SecretEnvironment, name: string, value: string): 'added' | 'rotated' | 'unchanged' {
  mayChangeEnvironment(core, project, userId, environment);
  checkName(name);
  checkValue(value);
  return putSecret(core, project, userId, environment, name, value);
}

export function deleteSecret(core: StoreCore, userId: string, project: Project, environment: SecretEnvironment, name: string): void {
  mayChangeEnvironment(core, project, userId, environment);
  const secret = findSecret(core, project.id, environment, name);
  if (!secret) throw notFound('That secret does not exist.');
  state(core).secrets = state(core).secrets.filter((s) => s !== secret);
  eventFor(core, project, 'secret.deleted', userId, secret);
}

export function importSecrets(core: StoreCore, userId: string, project: Project, environment: SecretEnvironment, text: string) {
  mayChangeEnvironment(core, project, userId, environment);
  if (!keepsSecrets(core)) sealValue(core, '', ''); // refuses with the server's words
  const { lines, skipped } = parseDotenv(text);
  const out = { added: [] as string[], rotated: [] as string[], unchanged: [] as string[], skipped };
  for (const line of lines) out[putSecret(core, project, userId, environment, line.name, line.value)].push(line.name);
  return out;
}

async function checkPasskey(core: StoreCore, userId: string, passkey: PasskeyAnswer | null, action: { type: 'lock'; project_id: string; lock: ProdLock } | { type: 'unlock'; project_id: string; name: string }, project: Project) {
  if (!passkey) throw forbidden('This needs your passkey.');
  const user = userById(core, userId);
  if (!user) throw forbidden('This needs your passkey.');
  await verifyPasskeyAnswer(core, user, passkey, action, { project: project.name, detail: action.type === 'lock' ? `Prod lock: ${action.lock}` : action.name });
}

/** Loosening the Prod lock takes the admin's passkey; tightening it takes none. */
export async function setProdLock(core: StoreCore, userId: string, project: Project, lock: ProdLock, passkey: PasskeyAnswer | null): Promise<void> {
  if (!isAdmin(core, project, userId)) throw forbidden('Only a workspace admin changes the Prod lock.');
  const from = prodLockOf(core, project.id);
  if (LOCK_ORDER[lock] < LOCK_ORDER[from]) await checkPasskey(core, userId, passkey, { type: 'lock', project_id: project.id, lock }, project);
  if (prodLockOf(core, project.id) === lock) return;
  state(core).locks.set(project.id, lock);
  appendEvent(core, project.id, 'secret.lock_changed', userId, { lock, from });
}

/** Picks a Prod secret to stay locked, or takes it out (with the admin's passkey). */
export async function lockSecret(core: StoreCore, userId: string, project: Project, name: string, locked: boolean, passkey: PasskeyAnswer | null): Promise<void> {
  if (!isAdmin(core, project, userId)) throw forbidden('Only a workspace admin changes Prod secrets.');
  const secret = findSecret(core, project.id, 'prod', name);
  if (!secret) throw notFound('That secret does not exist.');
  if (!locked) await checkPasskey(core, userId, passkey, { type: 'unlock', project_id: project.id, name }, project);
  const again = findSecret(core, project.id, 'prod', name);
  if (!again) throw notFound('That secret does not exist.');
  if (again.locked === locked) return;
  again.locked = locked;
  eventFor(core, project, locked ? 'secret.locked' : 'secret.unlocked', userId, again);
}

export function secretWire(core: StoreCore, secret: SecretRecord) {
  return {
    name: secret.name,
    environment: secret.environment,
    locked: isLocked(core, secret),
    picked: secret.locked,
    rotated: secret.rotated,
    last_used: secret.last_used,
  };
}

// ---- Environment ----

export interface EnvironmentChange {
  setup_command?: string;
  setup_minutes?: number;
  no_secrets?: boolean;
  default_environment?: 'dev' | 'preview';
}

export function mayChangeSettings(core: StoreCore, project: Project, userId: string): boolean {
  return project.status !== 'archived' && mayManage(core, userId, project);
}

export function environmentWire(core: StoreCore, userId: string, project: Project) {
  const env = environmentOf(core, project.id);
  return {
    ...env,
    default_secrets: secretsOf(core, project.id, env.default_environment).length,
    may_change: mayChangeSettings(core, project, userId),
    last_runs: state(core).runs.get(project.id) ?? [],
  };
}

export function changeEnvironment(core: StoreCore, userId: string, project: Project, change: EnvironmentChange): void {
  if (project.status === 'archived') throw forbidden('This project is archived, so its settings are read only.');
  if (!mayManage(core, userId, project)) throw forbidden('Only an admin of this project or of the workspace changes this.');
  const before = environmentOf(core, project.id);
  const after = { ...before };
  if (change.setup_command !== undefined) after.setup_command = change.setup_command.trim() === '' ? '' : change.setup_command;
  if (change.setup_minutes !== undefined) after.setup_minutes = change.setup_minutes;
  if (change.no_secrets !== undefined) after.no_secrets = change.no_secrets;
  if (change.default_environment !== undefined) after.default_environment = change.default_environment;
  const payload: Record<string, unknown> = {};
  if (after.setup_command !== before.setup_command) payload.setup_command = after.setup_command === '' ? 'removed' : 'changed';
  if (after.setup_minutes !== before.setup_minutes) payload.setup_minutes = after.setup_minutes;
  if (after.default_environment !== before.default_environment || after.no_secrets !== before.no_secrets) {
    payload.default_environment = after.no_secrets ? null : after.default_environment;
    payload.no_secrets = after.no_secrets;
  }
  if (Object.keys(payload).length === 0) return;
  state(core).environments.set(project.id, after);
  appendEvent(core, project.id, 'project.environment_changed', userId, payload);
}

/** The environment a new session starts in when its starter names none. */
export function defaultSessionEnvironment(core: StoreCore, projectId: string): SecretEnvironment | null {
  const env = environmentOf(core, projectId);
  return env.no_secrets ? null : env.default_environment;
}

// ---- What a session's commands get ----

export interface SessionUse {
  session_id: string;
  owner: Person;
}

/**
 * The values a session's commands get in an environment: every secret that is not locked, and the
 * locked ones named by an approval for this session. Each one handed out is marked used.
 */
export function valuesFor(core: StoreCore, projectId: string, environment: SecretEnvironment, opened: { every: boolean; names: string[] } | null, use: SessionUse | null): Record<string, string> {
  const out: Record<string, string> = {};
  for (const secret of secretsOf(core, projectId, environment)) {
    if (isLocked(core, secret) && !(opened && (opened.every || opened.names.includes(secret.name)))) continue;
    try {
      out[secret.name] = openValue(core, secret.sealed, sealContext(projectId, environment, secret.name));
    } catch (err) {
      // A value sealed under another key (the key changed) is left out, not handed on broken.
      if (err instanceof SealError) continue;
      throw err;
    }
    if (use) secret.last_used = { session_id: use.session_id, owner: use.owner, at: core.now() };
  }
  return out;
}

export function lockedNames(core: StoreCore, projectId: string, environment: SecretEnvironment): string[] {
  return secretsOf(core, projectId, environment).filter((s) => isLocked(core, s)).map((s) => s.name);
}

export function recordSetupRun(core: StoreCore, projectId: string, run: SetupRun): void {
  const runs = state(core).runs.get(projectId) ?? [];
  const at = runs.findIndex((r) => r.session_id === run.session_id);
  if (at >= 0) runs[at] = run;
  else runs.unshift(run);
  state(core).runs.set(projectId, runs.slice(0, RUNS_KEPT));
}

/** The demo: a secret written straight into the store. */
export function seedSecret(core: StoreCore, projectId: string, environment: SecretEnvironment, name: string, value: string, picked = false, at?: string): void {
  if (!keepsSecrets(core)) return;
  state(core).secrets.push({
    project_id: projectId,
    environment,
    name,
    sealed: sealValue(core, value, sealContext(projectId, environment, name)),
    locked: picked,
    added_at: at ?? core.now(),
    rotated: false,
    last_used: null,
  });
}

export function seedLock(core: StoreCore, projectId: string, lock: ProdLock): void {
  state(core).locks.set(projectId, lock);
}
