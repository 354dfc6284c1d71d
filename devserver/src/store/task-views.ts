// Named task views: a layout, filters and display options saved on the server, shown as tabs.
import { badRequest, forbidden, notFound } from '../http/errors.ts';
import { person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { newId } from './secrets.ts';

export const VIEW_NAME_MAX = 60;
const LAYOUTS = ['board', 'list', 'canvas'] as const;
// What a view may carry of filters and display options, as JSON text.
const SETTINGS_MAX = 16_000;

export interface TaskViewRecord {
  id: string;
  project_id: string;
  name: string;
  owner_id: string;
  shared: boolean;
  layout: (typeof LAYOUTS)[number];
  filters: unknown[];
  display: Record<string, unknown>;
  created_at: string;
  updated_at: string;
}

export const taskViewsDomain = defineDomain({
  name: 'task-views',
  empty: () => ({ views: new Map<string, TaskViewRecord>() }),
});

const views = (core: StoreCore) => core.state(taskViewsDomain).views;

export function viewWire(core: StoreCore, v: TaskViewRecord) {
  return {
    id: v.id,
    name: v.name,
    project_id: v.project_id,
    owner: person(core, v.owner_id),
    shared: v.shared,
    layout: v.layout,
    filters: v.filters,
    display: v.display,
    created_at: v.created_at,
    updated_at: v.updated_at,
  };
}

/** The reader's own views and the ones shared with the project, oldest first. */
export function taskViewsFor(core: StoreCore, userId: string, projectId: string): TaskViewRecord[] {
  return [...views(core).values()].filter((v) => v.project_id === projectId && (v.owner_id === userId || v.shared));
}

export interface ViewFields {
  name?: unknown;
  shared?: unknown;
  layout?: unknown;
  filters?: unknown;
  display?: unknown;
}

function cleanName(raw: unknown): string {
  if (typeof raw !== 'string') throw badRequest('Give the view a name.');
  const name = raw.replace(/\s+/g, ' ').trim();
  if (name === '') throw badRequest('Give the view a name.');
  if (name.length > VIEW_NAME_MAX) throw badRequest(`A view name has at most ${VIEW_NAME_MAX} characters.`);
  return name;
}

function checkSettings(fields: ViewFields): Partial<Pick<TaskViewRecord, 'shared' | 'layout' | 'filters' | 'display'>> {
  const out: Partial<Pick<TaskViewRecord, 'shared' | 'layout' | 'filters' | 'display'>> = {};
  if (fields.shared !== undefined) {
    if (typeof fields.shared !== 'boolean') throw badRequest('Shared must be true or false.');
    out.shared = fields.shared;
  }
  if (fields.layout !== undefined) {
    if (!(LAYOUTS as readonly unknown[]).includes(fields.layout)) throw badRequest('The layout is board, list or canvas.');
    out.layout = fields.layout as TaskViewRecord['layout'];
  }
  if (fields.filters !== undefined) {
    if (!Array.isArray(fields.filters)) throw badRequest('The filters must be a list.');
    out.filters = fields.filters;
  }
  if (fields.display !== undefined) {
    if (typeof fields.display !== 'object' || fields.display === null || Array.isArray(fields.display)) throw badRequest('The display must be an object.');
    out.display = fields.display as Record<string, unknown>;
  }
  if (JSON.stringify({ f: out.filters, d: out.display }).length > SETTINGS_MAX) throw badRequest('The view holds too much.');
  return out;
}

/** Tells the project of a change to a view others see; a private view's changes stay with its owner. */
function tellView(core: StoreCore, userId: string, view: TaskViewRecord, action: 'shared' | 'changed' | 'unshared' | 'deleted'): void {
  appendEvent(core, view.project_id, 'task_view.changed', userId, { action, view_id: view.id, name: view.name });
}

export function saveTaskView(core: StoreCore, userId: string, projectId: string, fields: ViewFields): TaskViewRecord {
  const name = cleanName(fields.name);
  const settings = checkSettings(fields);
  const now = core.now();
  const view: TaskViewRecord = {
    id: newId('tv'),
    project_id: projectId,
    name,
    owner_id: userId,
    shared: settings.shared ?? false,
    layout: settings.layout ?? 'board',
    filters: settings.filters ?? [],
    display: settings.display ?? {},
    created_at: now,
    updated_at: now,
  };
  views(core).set(view.id, view);
  if (view.shared) tellView(core, userId, view, 'shared');
  return view;
}

function ownView(core: StoreCore, userId: string, projectId: string, viewId: string): TaskViewRecord {
  const view = views(core).get(viewId);
  if (!view || view.project_id !== projectId || (view.owner_id !== userId && !view.shared)) throw notFound('That view is not here. It was deleted, or it is not shared with you.');
  if (view.owner_id !== userId) throw forbidden(`Only ${person(core, view.owner_id).display_name} changes this view.`);
  return view;
}

export function changeTaskView(core: StoreCore, userId: string, projectId: string, viewId: string, fields: ViewFields): TaskViewRecord {
  const view = ownView(core, userId, projectId, viewId);
  const name = fields.name === undefined ? view.name : cleanName(fields.name);
  const settings = checkSettings(fields);
  const wasShared = view.shared;
  view.name = name;
  Object.assign(view, settings);
  view.updated_at = core.now();
  if (wasShared && !view.shared) tellView(core, userId, view, 'unshared');
  else if (!wasShared && view.shared) tellView(core, userId, view, 'shared');
  else if (view.shared) tellView(core, userId, view, 'changed');
  return view;
}

export function deleteTaskView(core: StoreCore, userId: string, projectId: string, viewId: string): void {
  const view = ownView(core, userId, projectId, viewId);
  views(core).delete(view.id);
  if (view.shared) tellView(core, userId, view, 'deleted');
}
