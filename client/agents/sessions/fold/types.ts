// Shapes of the session events as they arrive and of what the fold makes of them.
import type { Person } from '../../../core/api/types.ts';

/** One session event: `seq` grows strictly within the session; `update.type` selects the fields. */
export interface SessionEvent {
  seq: number;
  created_at?: string;
  update?: { type: string; [field: string]: unknown };
  [field: string]: unknown;
}

export interface Location {
  path: string;
  line: number | null;
}

export interface FileDiff {
  path: string;
  old_text: string | null;
  new_text: string;
}

export interface AskOption {
  id: string;
  name: string;
  kind: string;
}

/** A permission request. `answer` is undefined while open, null when the session ended unanswered. */
export interface Ask {
  requestId: string;
  title: string;
  options: AskOption[];
  diffs: FileDiff[];
  askedAt: string;
  answer?: string | null;
  answeredAt?: string;
}

export interface Step {
  id: string;
  title: string;
  /** `execute`, `edit`, `read`, `search`, `delete`, `move`, `fetch`, `think`, `tab_*` or anything else. */
  kind: string;
  status: string;
  /** Tool output; for a thinking step, its text. */
  output: string | null;
  target: string | null;
  locations: Location[];
  diffs: FileDiff[];
  exitCode: number | null;
  startedAt: string;
  endedAt: string | null;
  ask?: Ask;
}

export interface ReportDraft {
  title: string;
  summary: string;
  changelog: { kind: string; text: string } | null;
  checks: unknown;
  posted: boolean;
  reportId: string | null;
}

export interface Proposal {
  id: string;
  text: string;
  saved: string | null;
  declined: boolean;
  sent: boolean;
}

export interface SecretRequest {
  requestId: string;
  environment: string;
  names: string[];
  every: boolean;
  command: string;
  note: string;
  /** `asking`, `approved`, `denied`, `revoked`, `expired` or `ended`. */
  state: string;
  by: Person | null;
  why: string | null;
  answeredAt: string | null;
}

export interface CoordCard {
  kind: string;
  id?: string;
  [field: string]: unknown;
}

export type Part =
  | { kind: 'text'; text: string; at: string }
  | { kind: 'steps'; steps: Step[] }
  | { kind: 'picture'; where: string | null; image: string; at: string }
  | { kind: 'ask'; ask: Ask }
  | { kind: 'report'; draft: ReportDraft }
  | { kind: 'decision'; proposal: Proposal }
  | { kind: 'memory'; proposal: Proposal }
  | { kind: 'secrets'; request: SecretRequest }
  | { kind: 'coord'; card: CoordCard; answer: CoordCard | null }
  | { kind: 'tab'; requestId: string; site: string; grant: string | null; why: string | null }
  | { kind: 'error'; message: string; at: string };

export type PartKind = Part['kind'];

/** Items carry `rev`, raised whenever the fold changes them, so a view can skip unchanged ones. */
export interface PromptItem {
  type: 'prompt';
  seq: number;
  rev: number;
  text: string;
  attached: { kind: string; name: string }[];
  at: string;
}

export interface AgentItem {
  type: 'agent';
  seq: number;
  rev: number;
  from: string;
  to: string;
  parts: Part[];
  routed: string[];
}

export interface StoppedItem {
  type: 'stopped';
  seq: number;
  rev: number;
}

export interface RenamedItem {
  type: 'renamed';
  seq: number;
  rev: number;
  from: string;
}

export interface PullItem {
  type: 'pull';
  seq: number;
  rev: number;
  at: string;
  number: number;
  news: PullNews;
}

export type Item = PromptItem | AgentItem | StoppedItem | RenamedItem | PullItem;

export interface PullNews {
  what: string;
  [field: string]: unknown;
}

export interface ChecklistEntry {
  content: string;
  status: string;
}

export interface Checklist {
  entries: ChecklistEntry[];
  /** Entry text to the time (ISO) it was first seen completed. */
  doneAt: Record<string, string>;
}

export interface BrowserLine {
  dot: 'amber' | 'ok' | 'red' | null;
  /** Icon name: `globe`, `check`, `x`, `cursor`, `stop`. */
  icon: string;
  bold: string;
  rest: string;
}

export interface BrowserRecord {
  site: string | null;
  grant: string | null;
  inUse: boolean;
  lines: BrowserLine[];
  picture: string | null;
}

export interface AgentOptionChoice {
  value: string;
  name: string;
  description: string;
}

export interface AgentOption {
  id: string;
  name: string;
  description: string;
  category: string;
  current: string;
  choices: AgentOptionChoice[];
  switch: boolean;
}

export interface AgentCommand {
  name: string;
  description: string;
}

export interface AgentSettings {
  model: AgentOption | null;
  thinking: AgentOption | null;
  mode: AgentOption | null;
  extras: AgentOption[];
  commands: AgentCommand[];
  usage: { used: number; size: number } | null;
  share: number | null;
  cost: { amount: number; currency: string } | null;
}

export interface BranchChanges {
  files: { path: string; added: number; removed: number }[];
  patch: string | null;
}
