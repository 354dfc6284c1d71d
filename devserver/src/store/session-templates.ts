// Session templates of a project: saved first messages that anyone in the project may start from.
import { conflict, forbidden, notFound } from '../http/errors.ts';
import { newId } from './secrets.ts';
import { firstName, type SessionTemplate } from './sessions.ts';
import type { Store } from './store.ts';
import type { Project } from './types.ts';

export function templateView(store: Store, template: SessionTemplate, userId: string, project: Project): Record<string, unknown> {
  return {
    id: template.id,
    name: template.name,
    body: template.body,
    made_by: store.person(template.made_by),
    created_at: template.created_at,
    may_change: template.made_by === userId || store.mayManage(userId, project),
  };
}

export function templateName(body: string): string {
  const words = body.replace(/\s+/g, ' ').trim().split(' ').slice(0, 6).join(' ');
  return words.length > 120 ? words.slice(0, 120) : words;
}

export function saveTemplate(store: Store, userId: string, project: Project, body: string): SessionTemplate {
  const template: SessionTemplate = {
    id: newId('tp'),
    project_id: project.id,
    name: templateName(body),
    body,
    made_by: userId,
    created_at: store.now(),
  };
  store.sessionArea.templates.push(template);
  store.appendEvent(project.id, 'session_template.saved', userId, { template_id: template.id, name: template.name });
  return template;
}

export function templateFor(store: Store, userId: string, project: Project, templateId: string, change: boolean): SessionTemplate {
  const template = store.sessionArea.templates.find((t) => t.id === templateId && t.project_id === project.id);
  if (!template) throw notFound('That template does not exist.');
  if (change) {
    if (template.made_by !== userId && !store.mayManage(userId, project)) {
      throw forbidden(`Only ${firstName(store.person(template.made_by))} and the project's admins can change or delete this template.`);
    }
    if (project.status === 'archived') throw conflict(`${project.name} is archived, so its templates stay as they are.`, 'archived');
  }
  return template;
}
