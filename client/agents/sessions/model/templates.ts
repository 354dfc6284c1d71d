// Session templates and recent sessions of the new-session box.
import { firstName } from '../../../core/format/index.ts';

export interface SessionTemplate {
  id: string;
  name: string;
  body: string;
  made_by: { id: string; display_name: string };
  created_at: string;
  may_change: boolean;
}

/** The Templates menu filters by name and words. */
export function filterTemplates(templates: readonly SessionTemplate[], query: string): SessionTemplate[] {
  const q = query.trim().toLowerCase();
  if (q === '') return [...templates];
  return templates.filter((t) => t.name.toLowerCase().includes(q) || t.body.toLowerCase().includes(q));
}

export function templatesEmptyText(project: string, query: string): string {
  return query.trim() === ''
    ? `${project} has no templates yet. Write what a session should start from, then save it here.`
    : `No template matches \u201c${query.trim()}\u201d`;
}

/** Rows whose maker or a project admin reads them, in a project that is not archived, can change. */
export const mayChangeTemplate = (template: SessionTemplate, projectArchived: boolean): boolean =>
  template.may_change && !projectArchived;

export const TEMPLATE_NAME_MAX = 120;
export const TEMPLATE_BODY_MAX = 32000;

/** `changeSessionTemplate` body: only the fields that changed (trimmed); null when nothing may be saved. */
export function templateChange(template: SessionTemplate, name: string, body: string): { name?: string; body?: string } | null {
  const n = name.trim();
  const b = body.trim();
  if (n === '' || b === '') return null;
  const change: { name?: string; body?: string } = {};
  if (n !== template.name) change.name = n.slice(0, TEMPLATE_NAME_MAX);
  if (b !== template.body) change.body = b.slice(0, TEMPLATE_BODY_MAX);
  return Object.keys(change).length > 0 ? change : null;
}

export function templateMadeBy(template: SessionTemplate): string {
  const made = new Date(template.created_at);
  const day = Number.isNaN(made.getTime()) ? '' : new Intl.DateTimeFormat('en-US', { day: 'numeric', month: 'long' }).format(made);
  return `Made by ${firstName(template.made_by.display_name) || template.made_by.display_name}, ${day}.`;
}

export interface RecentSession {
  session: { id: string; title: string; agent: string; agent_name?: string | null; machine: { id: string } | null; folder: string; created_at: string };
  prompt: string;
}

interface PickerMachine {
  id: string;
  shares: string[];
  agents: { id: string }[];
}

/**
 * Picking a recent session fills the box with its first prompt, and the machine, folder and agent
 * with the old session's when the machine is still listed, shares that folder and has that agent.
 */
export function pickRecent(recent: RecentSession, machines: readonly PickerMachine[]): { text: string; machineId?: string; folder?: string; agentId?: string } {
  const old = recent.session;
  const machine = old.machine ? machines.find((m) => m.id === old.machine?.id) : undefined;
  if (machine && machine.shares.includes(old.folder) && machine.agents.some((a) => a.id === old.agent)) {
    return { text: recent.prompt, machineId: machine.id, folder: old.folder, agentId: old.agent };
  }
  return { text: recent.prompt };
}

/** The first prompt on one line. */
export const oneLine = (text: string): string => text.replace(/\s+/g, ' ').trim();
