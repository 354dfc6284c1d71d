// Server answers of the context and record read into typed records; outside data is checked field by field.
import type { EventEnvelope } from '../../../core/api/types.ts';

const obj = (value: unknown): Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
const str = (value: unknown): string | null => (typeof value === 'string' ? value : null);
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

export interface PersonRef {
  id: string;
  display_name: string;
}
export interface TaskRef {
  key: string;
  number: number;
}

export function personRef(value: unknown): PersonRef | null {
  const p = obj(value);
  const id = str(p.id);
  return id === null ? null : { id, display_name: str(p.display_name) ?? '' };
}

export function taskRef(value: unknown): TaskRef | null {
  const t = obj(value);
  const key = str(t.key);
  return key !== null && typeof t.number === 'number' ? { key, number: t.number } : null;
}

export type MemoryState = 'suggested' | 'accepted' | 'dismissed';
export type MemorySource = 'session' | 'thread' | 'browser' | 'hand';

export interface MemoryEntry {
  id: string;
  text: string;
  state: MemoryState;
  source: MemorySource;
  personal: boolean;
  bot: { id: string; name: string } | null;
  task: TaskRef | null;
  agent: string | null;
  agent_name: string | null;
  reference: { id: string; site: string | null; note: string | null } | null;
  suggested_by: PersonRef | null;
  reviewed_by: PersonRef | null;
  session_id: string | null;
  created_at: string;
  updated_at: string;
}

const oneOf = <T extends string>(value: unknown, options: readonly T[], fallback: T): T =>
  options.includes(value as T) ? (value as T) : fallback;

export function readMemoryEntry(value: unknown): MemoryEntry | null {
  const m = obj(value);
  const id = str(m.id);
  if (id === null) return null;
  const bot = obj(m.bot);
  const ref = m.reference ? obj(m.reference) : null;
  const created = str(m.created_at) ?? '';
  return {
    id,
    text: str(m.text) ?? '',
    state: oneOf(m.state, ['suggested', 'accepted', 'dismissed'] as const, 'suggested'),
    source: oneOf(m.source, ['session', 'thread', 'browser', 'hand'] as const, 'session'),
    personal: m.personal === true,
    bot: str(bot.id) ? { id: str(bot.id)!, name: str(bot.name) ?? 'a bot' } : null,
    task: taskRef(m.task),
    agent: str(m.agent),
    agent_name: str(m.agent_name),
    reference: ref && str(ref.id) ? { id: str(ref.id)!, site: str(ref.site), note: str(ref.note) } : null,
    suggested_by: personRef(m.suggested_by),
    reviewed_by: personRef(m.reviewed_by),
    session_id: str(m.session_id),
    created_at: created,
    updated_at: str(m.updated_at) ?? created,
  };
}

export const readMemory = (answer: unknown): MemoryEntry[] => list(obj(answer).memory).flatMap((m) => readMemoryEntry(m) ?? []);

export type DecisionSource = 'session' | 'thread' | 'hand';
export interface Decision {
  id: string;
  text: string;
  source: DecisionSource;
  made_by: PersonRef | null;
  task: TaskRef | null;
  thread_id: string | null;
  created_at: string;
}

export function readDecision(value: unknown): Decision | null {
  const d = obj(value);
  const id = str(d.id);
  if (id === null) return null;
  return {
    id,
    text: str(d.text) ?? '',
    source: oneOf(d.source, ['session', 'thread', 'hand'] as const, 'hand'),
    made_by: personRef(d.made_by),
    task: taskRef(d.task),
    thread_id: str(d.thread_id),
    created_at: str(d.created_at) ?? '',
  };
}

export const readDecisions = (answer: unknown): Decision[] => list(obj(answer).decisions).flatMap((d) => readDecision(d) ?? []);

export interface Instructions {
  text: string;
  by: PersonRef | null;
  at: string | null;
}

export function readInstructions(answer: unknown): Instructions {
  const a = obj(answer);
  return { text: str(a.text) ?? '', by: personRef(a.by), at: str(a.at) };
}

export type ChangeKind = 'added' | 'changed' | 'fixed';
export interface ChangelogEntry {
  id: string;
  kind: ChangeKind;
  text: string;
  task: TaskRef | null;
  author: PersonRef | null;
  report_id: string | null;
  created_at: string;
  /** The version it was published as, or null while unreleased. */
  version: string | null;
}
export interface Changelog {
  unreleased: ChangelogEntry[];
  versions: { name: string; published_at: string | null; entries: ChangelogEntry[] }[];
}

export function readEntry(value: unknown, version: string | null): ChangelogEntry | null {
  const e = obj(value);
  const id = str(e.id);
  if (id === null) return null;
  return {
    id,
    kind: oneOf(e.kind, ['added', 'changed', 'fixed'] as const, 'changed'),
    text: str(e.text) ?? '',
    task: taskRef(e.task),
    author: personRef(e.author),
    report_id: str(e.report_id),
    created_at: str(e.created_at) ?? '',
    version,
  };
}

export function readChangelog(answer: unknown): Changelog {
  const a = obj(answer);
  return {
    unreleased: list(a.unreleased).flatMap((e) => readEntry(e, null) ?? []),
    versions: list(a.versions).map((v) => {
      const name = str(obj(v).name) ?? '';
      return { name, published_at: str(obj(v).published_at), entries: list(obj(v).entries).flatMap((e) => readEntry(e, name) ?? []) };
    }),
  };
}

export interface FoundReport {
  id: string;
  title: string;
  author: PersonRef | null;
  task: TaskRef | null;
  posted_at: string;
}

export interface RecordSearch {
  decisions: Decision[];
  reports: FoundReport[];
  memory: MemoryEntry[];
  changelog: ChangelogEntry[];
  activity: EventEnvelope[];
  more: boolean;
}

export function readEvent(value: unknown): EventEnvelope | null {
  const e = obj(value);
  if (typeof e.seq !== 'number' || str(e.kind) === null) return null;
  return {
    seq: e.seq,
    project_id: str(e.project_id) ?? '',
    kind: str(e.kind)!,
    created_at: str(e.created_at) ?? '',
    actor: personRef(e.actor),
    payload: obj(e.payload),
  } as EventEnvelope;
}

export function readSearch(answer: unknown): RecordSearch {
  const a = obj(answer);
  return {
    decisions: list(a.decisions).flatMap((d) => readDecision(d) ?? []),
    reports: list(a.reports).flatMap((r) => {
      const o = obj(r);
      const id = str(o.id);
      return id === null ? [] : [{ id, title: str(o.title) ?? '', author: personRef(o.author), task: taskRef(o.task), posted_at: str(o.posted_at) ?? '' }];
    }),
    memory: list(a.memory).flatMap((m) => readMemoryEntry(m) ?? []),
    changelog: list(a.changelog).flatMap((c) => readEntry(obj(c).entry, str(obj(c).version)) ?? []),
    activity: list(a.activity).flatMap((e) => readEvent(e) ?? []),
    more: a.more === true,
  };
}

export interface RecordCounts {
  decisions: number;
  reports: number;
  memory: number;
  changelog_versions: number;
  activity: number;
}

export function readCounts(answer: unknown): RecordCounts {
  const a = obj(answer);
  const n = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  return { decisions: n(a.decisions), reports: n(a.reports), memory: n(a.memory), changelog_versions: n(a.changelog_versions), activity: n(a.activity) };
}
