// A bug report as the server sends it, read into typed fields; anything missing reads as absent.
import type { Person } from '../../../core/api/types.ts';

export type StepKind = 'click' | 'key' | 'type' | 'open' | 'note' | string;
export type ConsoleLevel = 'error' | 'warning' | 'log' | string;

export interface BugStep {
  at: number;
  kind: StepKind;
  what: string;
}

export interface ConsoleLine {
  at: number;
  level: ConsoleLevel;
  text: string;
}

export interface BugCall {
  at: number;
  method: string;
  url: string;
  status: number | null;
  ms: number | null;
  failed: boolean;
  sent: string | null;
  came_back: string | null;
}

export interface BugReport {
  page_url: string;
  browser: string | null;
  what_happened: string;
  steps: BugStep[];
  console: ConsoleLine[];
  network: BugCall[];
  masked: number;
  has_recording: boolean;
  recording_seconds: number | null;
  total_seconds: number | null;
  reported_by: Person | null;
  created_at: string;
  while_task: { number: number; key: string; title: string } | null;
}

type Loose = Record<string, unknown>;
const isObject = (v: unknown): v is Loose => typeof v === 'object' && v !== null && !Array.isArray(v);
const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const textOrNull = (v: unknown): string | null => (typeof v === 'string' ? v : null);
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const numOrNull = (v: unknown): number | null => (typeof v === 'number' && Number.isFinite(v) ? v : null);
const list = (v: unknown): Loose[] => (Array.isArray(v) ? v.filter(isObject) : []);

function person(v: unknown): Person | null {
  if (!isObject(v) || typeof v.id !== 'string') return null;
  return { ...v, id: v.id, display_name: text(v.display_name) };
}

export function parseBugReport(value: unknown): BugReport | null {
  const root = isObject(value) && isObject(value.report) ? value.report : value;
  if (!isObject(root)) return null;
  const tested = isObject(root.while_task) && typeof root.while_task.number === 'number' ? root.while_task : null;
  return {
    page_url: text(root.page_url),
    browser: textOrNull(root.browser),
    what_happened: text(root.what_happened),
    steps: list(root.steps).map((s) => ({ at: num(s.at), kind: text(s.kind), what: text(s.what) })),
    console: list(root.console).map((c) => ({ at: num(c.at), level: text(c.level), text: text(c.text) })),
    network: list(root.network).map((c) => ({
      at: num(c.at),
      method: text(c.method),
      url: text(c.url),
      status: numOrNull(c.status),
      ms: numOrNull(c.ms),
      failed: c.failed === true,
      sent: textOrNull(c.sent),
      came_back: textOrNull(c.came_back),
    })),
    masked: num(root.masked),
    has_recording: root.has_recording === true,
    recording_seconds: numOrNull(root.recording_seconds),
    total_seconds: numOrNull(root.total_seconds),
    reported_by: person(root.reported_by),
    created_at: text(root.created_at),
    while_task: tested ? { number: tested.number as number, key: text(tested.key), title: text(tested.title) } : null,
  };
}
