// The labels of each project's tasks.
import { badRequest, conflict } from '../http/errors.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { newId } from './secrets.ts';

export const LABEL_COLORS = ['#5FC98C', '#4FBDB5', '#6FA8F0', '#9B86F0', '#F085B4', '#E8744B', '#F2A94B', '#A9AEBC'] as const;
export const LABEL_NAME_MAX = 30;

export interface LabelRecord {
  id: string;
  project_id: string;
  name: string;
  color: string;
  created_by: string | null;
  created_at: string;
}

export const labelsDomain = defineDomain({
  name: 'task-labels',
  /** By project id, in the order they were made. */
  empty: () => ({ byProject: new Map<string, LabelRecord[]>() }),
});

export function projectLabels(core: StoreCore, projectId: string): readonly LabelRecord[] {
  return core.state(labelsDomain).byProject.get(projectId) ?? [];
}

export function labelView(label: LabelRecord) {
  return { id: label.id, name: label.name, color: label.color };
}

/** The project's labels for these ids, refusing any that is not one of them. */
export function labelsFor(core: StoreCore, projectId: string, ids: readonly string[]): LabelRecord[] {
  const all = projectLabels(core, projectId);
  return [...new Set(ids)].map((id) => {
    const label = all.find((l) => l.id === id);
    if (!label) throw badRequest('One of the labels is not a label of this project.', 'unknown_label');
    return label;
  });
}

/** Makes a label; a name the project already has (whatever its case) is refused. */
export function createLabel(core: StoreCore, userId: string | null, projectId: string, name: string, color: string, at?: string): LabelRecord {
  const clean = name.replace(/\s+/g, ' ').trim();
  if (clean === '') throw badRequest('Give the label a name.');
  if (clean.length > LABEL_NAME_MAX) throw badRequest(`A label name has at most ${LABEL_NAME_MAX} characters.`);
  const upper = color.toUpperCase();
  if (!(LABEL_COLORS as readonly string[]).includes(upper)) throw badRequest('Pick one of the label colours.');
  const existing = projectLabels(core, projectId).find((l) => l.name.toLowerCase() === clean.toLowerCase());
  if (existing) throw conflict(`This project already has the label ${existing.name}.`, 'label_taken');
  const label: LabelRecord = { id: newId('lb'), project_id: projectId, name: clean, color: upper, created_by: userId, created_at: at ?? core.now() };
  const map = core.state(labelsDomain).byProject;
  map.set(projectId, [...(map.get(projectId) ?? []), label]);
  appendEvent(core, projectId, 'label.created', userId, { label: labelView(label) }, label.created_at);
  return label;
}
