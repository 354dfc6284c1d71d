// Sentences for Canvas references shown, filed, commented on and deleted, and for new labels.
import type { EventDescription } from './describe-project-event.ts';

const text = (v: unknown) => (typeof v === 'string' ? v : '');

export function describeReferenceEvent(kind: string, payload: Record<string, unknown>): EventDescription | null {
  const title = text(payload.title) || 'a reference';
  switch (kind) {
    case 'reference.shared':
      return { text: payload.added === true ? `added ${title} to the Canvas.` : `showed ${title} to the team.` };
    case 'reference.filed': {
      const key = text(payload.task_key);
      return { text: key ? `filed ${title} under ${key}.` : `took ${title} out of its task.` };
    }
    case 'reference.commented': {
      const comment = text(payload.comment);
      const cut = comment.length > 140 ? `${comment.slice(0, 140)}…` : comment;
      return { text: comment ? `commented on ${title}: ${cut}` : `commented on ${title}.` };
    }
    case 'reference.deleted':
      return { text: `deleted ${title} from the Canvas.` };
    case 'label.created':
      return { text: `made the label ${text(payload.name) || text((payload.label as Record<string, unknown> | undefined)?.name)}.` };
    default:
      return null;
  }
}
