// Session templates of a project: saved first messages that anyone in the project may start from.
import { conflict, forbidden, notFound } from '../http/errors.ts';
import { firstName, person } from './auth.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { appendEvent } from './event-log.ts';
import { mayManage } from './projects.ts';
import { newId } from './secrets.ts';
import type { Project } from './types.ts';

export interface SessionTemplate {
  id: string;
  project_id: string;
  name: string;
  body: string;
  made_by: string;
  created_at: string;
}

export const sessionTemplatesDomain = defineDomain({ name: 'session-templates', empty: () => ({ templates: [] as SessionTemplate[] }) });

const state = (core: StoreCore) => core.state(sessionTemplatesDomain);

export function templatesOf(core: StoreCore, projectId: string): SessionTemplate[] {
  return state(core).templates.filter((t) => t.project_id === projectId);
}

export function templateView(core: StoreCore, template: SessionTemplate, userId: string, project: Project): Record<string, unknown> {
  return {
    id: template.id,
    name: template.name,
    body: template.body,
    made_by: person(core, template.made_by),
    created_at: template.created_at,
    may_change: template.made_by === userId || mayManage(core, userId, project),
  };
}

export function templateName(body: string): string {
  const words = body.replace(/\s+/g, ' ').trim().split(' ').slice(0, 6).join(' ');
  return words.length > 120 ? words.slice(0, 120) : words;
}

export function saveTemplate(core: StoreCore, userId: string, project: Project, body: string): SessionTemplate {
  const template: SessionTemplate = {
    id: newId('tp'),
    project_id: project.id,
    name: templateName(body),
    body,
    made_by: userId,
    created_at: core.now(),
  };
  state(core).templates.push(template);
  appendEvent(core, project.id, 'session_template.saved', userId, { template_id: template.id, name: template.name });
  return template;
}

export function templateFor(core: StoreCore, userId: string, project: Project, templateId: string, change: boolean): SessionTemplate {
  const template = state(core).templates.find((t) => t.id === templateId && t.project_id === project.id);
  if (!template) throw notFound('That template does not exist.');
  if (change) {
    if (template.made_by !== userId && !mayManage(core, userId, project)) {
      throw forbidden(`Only ${firstName(person(core, template.made_by))} and the project's admins can change or delete this template.`);
    }
    if (project.status === 'archived') throw conflict(`${project.name} is archived, so its templates stay as they are.`, 'archived');
  }
  return template;
}

export function changeTemplate(core: StoreCore, userId: string, project: Project, template: SessionTemplate, change: { name?: string; body?: string }): void {
  if (change.name !== undefined) template.name = change.name;
  if (change.body !== undefined) template.body = change.body;
  appendEvent(core, project.id, 'session_template.changed', userId, { template_id: template.id, name: template.name });
}

export function deleteTemplate(core: StoreCore, userId: string, project: Project, template: SessionTemplate): void {
  state(core).templates = state(core).templates.filter((t) => t !== template);
  appendEvent(core, project.id, 'session_template.deleted', userId, { template_id: template.id, name: template.name });
}
