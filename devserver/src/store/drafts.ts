// Draft projects: a talk with the owner's agent fills seven parts; nothing is made until the owner
// creates the project, which lands its tasks and decisions. Only the owner ever sees a draft.
import { badRequest, forbidden, notFound } from '../http/errors.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { addProjectMember, allProjects, checkRepository, chooseKey, insertProject, projectFor, projectsDomain } from './projects.ts';
import { newId } from './secrets.ts';
import { allSessions, endSession, isLive, recordOf } from './sessions.ts';
import { createTask } from './tasks.ts';
import { recordDecision } from './record-decisions.ts';
import type { Project } from './types.ts';
import { nameFromIdea } from '../text/draft-name.ts';
import { workspaceFor } from './workspaces.ts';

export type SourceKind = 'you' | 'found' | 'agent';
export interface DraftLine {
  text: string;
  source: { kind: SourceKind; name: string };
}
export interface DraftTask {
  title: string;
  /** The numbers (from 1, in list order) of the draft's tasks this one waits for. */
  needs: number[];
}
export interface DraftParts {
  goal: DraftLine | null;
  audience: DraftLine | null;
  smallest: DraftLine | null;
  not_doing: DraftLine[];
  decisions: DraftLine[];
  open: DraftLine[];
  tasks: DraftTask[];
}
export interface DraftRecord {
  project_id: string;
  idea: string;
  parts: DraftParts;
}

export interface ComposedContext {
  audience: DraftLine | null;
  smallest: DraftLine | null;
  not_doing: DraftLine[];
  open: DraftLine[];
  idea: string;
}

export const LINE_PARTS = ['goal', 'audience', 'smallest'] as const;
export const LIST_PARTS = ['not_doing', 'decisions', 'open'] as const;
export const DRAFT_PARTS = [...LINE_PARTS, ...LIST_PARTS, 'tasks'] as const;
export type DraftPartName = (typeof DRAFT_PARTS)[number];

export const IDEA_MAX = 4000;
export const NAME_MAX = 80;
const LINE_MAX = 500;
const LIST_MAX = 40;
const GOAL_MAX = 280;
const SWATCHES = ['#ff6a3d', '#3e63dd', '#10b39e', '#8e4ec6', '#f2a516', '#e5484d', '#5c606b'];

export const draftsDomain = defineDomain({
  name: 'drafts',
  empty: () => ({
    drafts: new Map<string, DraftRecord>(),
    /** By project id: the context parts a project brought from its draft. */
    composed: new Map<string, ComposedContext>(),
  }),
});

const state = (core: StoreCore) => core.state(draftsDomain);

export const emptyParts = (): DraftParts => ({ goal: null, audience: null, smallest: null, not_doing: [], decisions: [], open: [], tasks: [] });

// Checking what arrives, from a person's save or an agent's update: anything malformed is refused whole.
function asLine(value: unknown, label: string): DraftLine {
  const v = value as Partial<DraftLine> | null;
  if (typeof v !== 'object' || v === null || typeof v.text !== 'string' || !v.text.trim()) throw badRequest(`${label} needs a text.`);
  if (v.text.length > LINE_MAX) throw badRequest(`${label} is longer than ${LINE_MAX} characters.`);
  const source = (v.source ?? {}) as Partial<DraftLine['source']>;
  const kind: SourceKind = source.kind === 'you' || source.kind === 'found' ? source.kind : 'agent';
  const name = typeof source.name === 'string' ? source.name.slice(0, 120) : '';
  return { text: v.text.trim(), source: { kind, name } };
}

function asList<T>(value: unknown, label: string, item: (v: unknown, label: string) => T): T[] {
  if (!Array.isArray(value)) throw badRequest(`${label} must be a list.`);
  if (value.length > LIST_MAX) throw badRequest(`${label} has too many entries.`);
  return value.map((v, i) => item(v, `${label} (entry ${i + 1})`));
}

function asTasks(value: unknown, label: string): DraftTask[] {
  const tasks = asList(value, label, (v, l) => {
    const t = v as Partial<DraftTask> | null;
    if (typeof t !== 'object' || t === null || typeof t.title !== 'string' || !t.title.trim()) throw badRequest(`${l} needs a title.`);
    if (t.title.length > 200) throw badRequest(`${l} has a title longer than 200 characters.`);
    const needs = Array.isArray(t.needs) ? t.needs : [];
    if (!needs.every((n) => Number.isInteger(n))) throw badRequest(`${l} names its needs by task number.`);
    return { title: t.title.trim(), needs: [...new Set(needs as number[])] };
  });
  // A task may only wait for another task of the same draft, never for itself.
  tasks.forEach((t, i) => {
    if (t.needs.some((n) => n < 1 || n > tasks.length || n === i + 1)) throw badRequest(`${label} (entry ${i + 1}) waits for a task the draft does not have.`);
  });
  return tasks;
}

export function checkPart(part: DraftPartName, value: unknown): DraftParts[DraftPartName] {
  const label = `The draft's ${part.replace('_', ' ')}`;
  if ((LINE_PARTS as readonly string[]).includes(part)) return value === null ? null : asLine(value, label);
  if (part === 'tasks') return asTasks(value, label);
  return asList(value, label, asLine);
}

export function checkParts(value: unknown): DraftParts {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw badRequest('The draft must be a JSON object.');
  const v = value as Record<string, unknown>;
  const parts = emptyParts() as unknown as Record<string, unknown>;
  for (const part of DRAFT_PARTS) {
    if (v[part] !== undefined) parts[part] = checkPart(part, v[part]);
  }
  return parts as unknown as DraftParts;
}

export function draftOf(core: StoreCore, projectId: string): DraftRecord | undefined {
  return state(core).drafts.get(projectId);
}

/** The draft, for its owner only: everyone else is told it does not exist. */
function ownDraft(core: StoreCore, userId: string, projectId: string): { project: Project; draft: DraftRecord } {
  const project = projectFor(core, userId, projectId);
  const draft = draftOf(core, projectId);
  if (project.status !== 'draft' || !draft || project.owner_id !== userId) {
    throw notFound('That draft does not exist, or it was made into a project already.');
  }
  return { project, draft };
}

export function startDraft(core: StoreCore, userId: string, workspaceId: string, idea: string, name: string | null, at?: string): Project {
  const { membership } = workspaceFor(core, userId, workspaceId);
  if (membership.role === 'guest') throw forbidden('A guest cannot start a project. Ask an admin to add you to one.');
  const trimmed = idea.trim();
  if (!trimmed) throw badRequest('Say what you want to build first.');
  const projectName = (name?.trim() || nameFromIdea(trimmed)).slice(0, NAME_MAX);
  const teamProjects = allProjects(core).filter((p) => p.workspace_id === workspaceId && !p.personal).length;
  const now = at ?? core.now();
  const project: Project = {
    id: newId('p'),
    workspace_id: workspaceId,
    key: chooseKey(core, workspaceId, projectName),
    name: projectName,
    color: SWATCHES[teamProjects % SWATCHES.length],
    status: 'draft',
    status_changed_at: null,
    personal: false,
    owner_id: userId,
    repository: null,
    goal: '',
    open_to_workspace: true,
    created_at: now,
  };
  insertProject(core, project);
  state(core).drafts.set(project.id, { project_id: project.id, idea: trimmed, parts: emptyParts() });
  core.emit({ type: 'access', workspace_id: workspaceId });
  return project;
}

export function readDraft(core: StoreCore, userId: string, projectId: string): { project: Project; draft: DraftParts & { idea: string } } {
  const { project, draft } = ownDraft(core, userId, projectId);
  return { project, draft: { ...draft.parts, idea: draft.idea } };
}

export function saveDraft(core: StoreCore, userId: string, projectId: string, name: string, parts: DraftParts): void {
  const { project, draft } = ownDraft(core, userId, projectId);
  draft.parts = parts;
  if (name !== project.name) {
    project.name = name;
    core.emit({ type: 'access', workspace_id: project.workspace_id });
  }
}

export function deleteDraft(core: StoreCore, userId: string, projectId: string): void {
  const { project } = ownDraft(core, userId, projectId);
  // Its talk ends with it: nobody could open it any more.
  for (const session of allSessions(core)) {
    if (session.project_id === project.id && isLive(recordOf(session).state)) endSession(core, session, userId);
  }
  state(core).drafts.delete(project.id);
  core.state(projectsDomain).projects.delete(project.id);
  core.emit({ type: 'access', workspace_id: project.workspace_id });
}

/**
 * One part written by the agent of the draft's talk. A part the agent gets wrong is dropped
 * without a word: the talk goes on, and the draft keeps what it had.
 */
export function applyDraftPart(core: StoreCore, projectId: string, update: Record<string, unknown>): boolean {
  const project = allProjects(core).find((p) => p.id === projectId);
  const draft = draftOf(core, projectId);
  if (!project || project.status !== 'draft' || !draft) return false;
  try {
    if (update.part === 'name') {
      const name = typeof update.value === 'string' ? update.value.trim().slice(0, NAME_MAX) : '';
      if (!name || name === project.name) return false;
      project.name = name;
      core.emit({ type: 'access', workspace_id: project.workspace_id });
      return true;
    }
    const part = update.part as DraftPartName;
    if (!DRAFT_PARTS.includes(part)) return false;
    const parts = draft.parts as unknown as Record<string, unknown[] | unknown>;
    // `add` puts one more line on a list; `value` writes the whole part.
    if (update.add !== undefined && (LIST_PARTS as readonly string[]).includes(part)) {
      parts[part] = checkPart(part, [...(parts[part] as unknown[]), update.add]);
    } else {
      parts[part] = checkPart(part, update.value);
    }
    return true;
  } catch {
    return false;
  }
}

export interface Composed {
  project: Project;
  tasks: number;
  decisions: number;
}

/** Makes the draft a project: its goal, decisions and tasks (with what each waits for) land in it. */
export function createFromDraft(
  core: StoreCore,
  userId: string,
  projectId: string,
  repository: { machine_id: string; folder: string } | null,
  openToWorkspace: boolean,
): Composed {
  const { project, draft } = ownDraft(core, userId, projectId);
  const { membership } = workspaceFor(core, userId, project.workspace_id);
  if (membership.role === 'guest') throw forbidden('A guest cannot start a project. Ask an admin to add you to one.');
  // The same folders a new project may use: one the person's machine, or a team machine here, shares.
  const repo = repository ? checkRepository(core, userId, project.workspace_id, repository) : null;
  const parts = draft.parts;
  const now = core.now();
  project.status = 'in_progress';
  project.status_changed_at = now;
  project.repository = repo;
  project.open_to_workspace = openToWorkspace;
  if (parts.goal) project.goal = parts.goal.text.slice(0, GOAL_MAX);
  addProjectMember(core, project.id, userId, 'admin', null);
  for (const decision of parts.decisions) {
    recordDecision(core, project, userId, { text: decision.text, task_number: null, source: 'hand', extra: { drafted_by: decision.source, from_draft: true } });
  }
  // A new project has no tasks yet, so the draft's numbering is the project's.
  for (const task of parts.tasks) {
    createTask(core, userId, project, {
      title: task.title,
      description: null,
      assignee_id: null,
      needs: task.needs,
      needs_checked: true,
      labels: [],
      due_on: null,
      kind: 'task',
      files: [],
      told: { from_draft: true },
    });
  }
  appendEvent(core, project.id, 'project.composed', userId, { name: project.name, key: project.key, tasks: parts.tasks.length, decisions: parts.decisions.length });
  // What goes to the project's context stays readable after the draft is gone.
  state(core).composed.set(project.id, {
    audience: parts.audience,
    smallest: parts.smallest,
    not_doing: parts.not_doing,
    open: parts.open,
    idea: draft.idea,
  });
  state(core).drafts.delete(project.id);
  core.emit({ type: 'access', workspace_id: project.workspace_id });
  return { project, tasks: parts.tasks.length, decisions: parts.decisions.length };
}

/** The context a project brought from its draft, or null for a project that was not composed. */
export function composedContext(core: StoreCore, projectId: string): ComposedContext | null {
  return state(core).composed.get(projectId) ?? null;
}

/** What a draft's card counts: tasks drafted, and lines still open. */
export function draftCounts(core: StoreCore, projectId: string): { drafted: number; still_open: number } {
  const draft = draftOf(core, projectId);
  return { drafted: draft?.parts.tasks.length ?? 0, still_open: draft?.parts.open.length ?? 0 };
}
