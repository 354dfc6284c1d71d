// Defensive readers for the JSON values kept in storage: every field that is missing or of the
// wrong shape takes its default, field by field, so an older or damaged value never breaks a view.
import { isRecord } from './storage.ts';

function pick<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value) ? (value as T) : fallback;
}

function flag(value: unknown, fallback: boolean): boolean {
  return typeof value === 'boolean' ? value : fallback;
}

function text(value: unknown, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}

function mergeFlags<K extends string>(value: unknown, defaults: Record<K, boolean>): Record<K, boolean> {
  const out = { ...defaults };
  if (!isRecord(value)) return out;
  for (const key of Object.keys(defaults) as K[]) out[key] = flag(value[key], defaults[key]);
  return out;
}

export const TASK_GROUPS = ['state', 'person', 'label', 'due', 'none'] as const;
export const TASK_ORDERS = ['updated', 'due', 'number'] as const;
export const TASK_FINISHED = ['week', 'month', 'all', 'none'] as const;

export interface TaskDisplay {
  group: (typeof TASK_GROUPS)[number];
  order: (typeof TASK_ORDERS)[number];
  ascending: boolean;
  finished: (typeof TASK_FINISHED)[number];
  cancelled: boolean;
  empty: boolean;
  show: { number: boolean; label: boolean; session: boolean; who: boolean; due: boolean; updated: boolean };
}

export function defaultTaskDisplay(): TaskDisplay {
  return {
    group: 'state',
    order: 'updated',
    ascending: false,
    finished: 'week',
    cancelled: false,
    empty: false,
    show: { number: true, label: true, session: true, who: true, due: true, updated: false },
  };
}

/** Merges a stored (or saved-view) display over the defaults; a boolean `finished`, an older form, is dropped. */
export function mergeTaskDisplay(value: unknown): TaskDisplay {
  const d = defaultTaskDisplay();
  if (!isRecord(value)) return d;
  return {
    group: pick(value.group, TASK_GROUPS, d.group),
    order: pick(value.order, TASK_ORDERS, d.order),
    ascending: flag(value.ascending, d.ascending),
    finished: pick(value.finished, TASK_FINISHED, d.finished),
    cancelled: flag(value.cancelled, d.cancelled),
    empty: flag(value.empty, d.empty),
    show: mergeFlags(value.show, d.show),
  };
}

export interface SessionDisplay {
  group: string;
  order: string;
  ascending: boolean;
  show: { who: boolean; machine: boolean; opens: boolean; changed: boolean };
}

export function defaultSessionDisplay(): SessionDisplay {
  return { group: 'none', order: 'changed', ascending: false, show: { who: true, machine: true, opens: true, changed: true } };
}

export function mergeSessionDisplay(value: unknown): SessionDisplay {
  const d = defaultSessionDisplay();
  if (!isRecord(value)) return d;
  return {
    group: pick(value.group, ['none', 'state', 'machine', 'person'], 'none'),
    order: pick(value.order, ['changed', 'started', 'name'], 'changed'),
    ascending: flag(value.ascending, d.ascending),
    show: mergeFlags(value.show, d.show),
  };
}

export interface ProjectsDisplay {
  order: string;
  last: boolean;
  people: boolean;
}

export function mergeProjectsDisplay(value: unknown): ProjectsDisplay {
  const v = isRecord(value) ? value : {};
  return { order: text(v.order, 'active'), last: flag(v.last, true), people: flag(v.people, true) };
}

export const PROJECT_FILTERS = ['waiting', 'running', 'team'] as const;
export type ProjectFilter = (typeof PROJECT_FILTERS)[number];

export function readProjectsFilter(value: unknown): { on: ProjectFilter[] } {
  const on = isRecord(value) && Array.isArray(value.on) ? value.on : [];
  return {
    on: on.filter((f): f is ProjectFilter => typeof f === 'string' && (PROJECT_FILTERS as readonly string[]).includes(f)),
  };
}

export const NOTICE_KINDS = ['approvals', 'secrets', 'questions', 'mentions', 'direct'] as const;

export interface ComputerNotices {
  kinds: string[];
  background: boolean;
}

export function readComputerNotices(value: unknown): ComputerNotices {
  const v = isRecord(value) ? value : {};
  return {
    kinds: Array.isArray(v.kinds) ? v.kinds.filter((k): k is string => typeof k === 'string') : [...NOTICE_KINDS],
    // Only an explicit false turns background notices off.
    background: v.background !== false,
  };
}

export interface TaskDraft {
  title: string;
  description: string;
}

export function readTaskDraft(value: unknown): TaskDraft {
  const v = isRecord(value) ? value : {};
  return { title: text(v.title, ''), description: text(v.description, '') };
}

export type CanvasPlaces = Record<string, { x: number; y: number }>;

export function readCanvasPlaces(value: unknown): CanvasPlaces {
  const out: CanvasPlaces = {};
  if (!isRecord(value)) return out;
  for (const [id, place] of Object.entries(value)) {
    if (!isRecord(place)) continue;
    const { x, y } = place;
    if (typeof x === 'number' && typeof y === 'number' && Number.isFinite(x) && Number.isFinite(y)) {
      out[id] = { x: Math.round(x), y: Math.round(y) };
    }
  }
  return out;
}

export interface HomeAgent {
  machineId: string;
  agentId: string;
}

export function readHomeAgent(value: unknown): HomeAgent | null {
  if (!isRecord(value) || typeof value.machineId !== 'string' || typeof value.agentId !== 'string') return null;
  return { machineId: value.machineId, agentId: value.agentId };
}

export function readStringMap(value: unknown): Record<string, string> {
  const out: Record<string, string> = {};
  if (!isRecord(value)) return out;
  for (const [k, v] of Object.entries(value)) if (typeof v === 'string') out[k] = v;
  return out;
}

export function readStringList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];
}
