// The session record as the client reads it, and the items of a project's session list.
import type { Person } from '../../../core/api/types.ts';

export type SessionState = 'starting' | 'running' | 'waiting_on_you' | 'idle' | 'machine_offline' | 'failed' | 'ended';
export type Audience = 'owner' | 'people' | 'project';

export interface SessionMachine {
  id: string;
  name: string;
  online: boolean;
}

export interface SessionTask {
  number: number;
  key: string;
  title: string;
}

export interface SessionRecord {
  id: string;
  project_id: string;
  title: string;
  /** One of the seven states; any other text reads as ended but live. */
  state: string;
  owner: Person;
  agent: string;
  agent_name: string | null;
  /** Null once the machine was removed. */
  machine: SessionMachine | null;
  /** Empty for a session that only writes words. */
  folder: string;
  branch: string;
  base: string | null;
  branch_state: 'open' | 'merged' | 'discarded' | string;
  merged_commit: string | null;
  environment: 'dev' | 'preview' | 'prod' | string;
  task: SessionTask | null;
  bot: { name: string; [field: string]: unknown } | null;
  asked_from: { title: string; url: string } | null;
  audience: Audience | string;
  shared_with: Person[];
  checklist: { done: number; total: number; now: string | null } | null;
  reported: boolean;
  steps: number;
  added: number;
  removed: number;
  watch: { number: number; state: string } | null;
  continues: string | null;
  continued_in: string | null;
  picked_up: string | null;
  created_at: string;
  updated_at: string;
}

export interface OpenListItem {
  visibility: 'open';
  session: SessionRecord;
}

/** A session the reader may not open: it never carries the title. */
export interface PrivateListItem {
  visibility: 'private';
  id: string;
  owner: Person;
  agent: string;
  agent_name: string | null;
  state: string;
  task: SessionTask | null;
  /** A plain name, or null ("Their machine"). */
  machine: string | null;
  files_changed: number;
  created_at: string;
  updated_at: string;
}

export type SessionListItem = OpenListItem | PrivateListItem;

/** The fields a state label reads, common to records and placeholders. */
export interface StateSource {
  state: string;
  owner: Person;
  reported?: boolean;
  asked_from?: { title: string; url: string } | null;
  created_at: string;
}

export const ENVIRONMENT_LABELS: Record<string, string> = { dev: 'Dev', preview: 'Preview', prod: 'Prod' };

export function environmentLabel(environment: string): string {
  return ENVIRONMENT_LABELS[environment] ?? environment;
}

/** Common fields of either kind of list item. */
export function itemId(item: SessionListItem): string {
  return item.visibility === 'open' ? item.session.id : item.id;
}
export function itemOwner(item: SessionListItem): Person {
  return item.visibility === 'open' ? item.session.owner : item.owner;
}
export function itemState(item: SessionListItem): string {
  return item.visibility === 'open' ? item.session.state : item.state;
}
export function itemAgent(item: SessionListItem): { agent: string; agent_name: string | null } {
  return item.visibility === 'open' ? item.session : item;
}
export function itemTask(item: SessionListItem): SessionTask | null {
  return item.visibility === 'open' ? item.session.task : item.task;
}
export function itemTimes(item: SessionListItem): { created_at: string; updated_at: string } {
  return item.visibility === 'open' ? item.session : item;
}
export function itemTitle(item: SessionListItem): string {
  return item.visibility === 'open' ? item.session.title : '';
}
/** The machine name of an open session; placeholders have none for filtering. */
export function itemMachineName(item: SessionListItem): string | null {
  return item.visibility === 'open' ? (item.session.machine?.name ?? null) : null;
}
export function stateSource(item: SessionListItem): StateSource {
  return item.visibility === 'open' ? item.session : { state: item.state, owner: item.owner, created_at: item.created_at };
}
