// What a project event says in a sentence: the card footer, the history and the activity lines read
// it after the actor's name.
import type { EventEnvelope } from '../../core/api/types.ts';
import { plural } from '../../core/format/words.ts';
import { STATUS_INFO, statusOf, type StatusIcon } from './project-rules.ts';
import { taskActivitySentence } from '../tasks/model/sentences.ts';
import { describeGithubHook } from './describe-github-hook.ts';
import { describePullWatch } from './describe-pull-watch.ts';
import { describeRecordEvent } from './describe-record-event.ts';
import { describeSecretEvent } from './describe-secret-event.ts';
import { describeTaskView } from './describe-task-view.ts';
import { describeThreadEvent } from './describe-thread-event.ts';
import { describeReferenceEvent } from './describe-reference-event.ts';

export interface EventDescription {
  /** Ends with a full stop unless it already ends in ".", "?", "!" or "…". */
  text: string;
  icon?: StatusIcon;
  tone?: 'green' | 'amber';
  /** A word chip after the sentence ("Claimed", "Lease ran out"). */
  chip?: string;
  /** The sentence stands without the actor's name before it. */
  bare?: true;
  /** The task the line is about: its key chip opens it. */
  task?: { number: number; key: string };
}

export const QUOTE_MAX = 140;

/** A quoted text cut to 140 characters with "…". */
export function quoted(text: string): string {
  return text.length > QUOTE_MAX ? `${text.slice(0, QUOTE_MAX)}…` : text;
}

export function withStop(text: string): string {
  return /[.?!…]$/.test(text) ? text : `${text}.`;
}

/** "a", "a and b", "a, b and c". */
export function joinAnd(parts: readonly string[]): string {
  if (parts.length <= 1) return parts.join('');
  return `${parts.slice(0, -1).join(', ')} and ${parts[parts.length - 1]}`;
}

type Described = Pick<EventEnvelope, 'kind' | 'payload'> & { actor?: EventEnvelope['actor']; created_at?: string };

function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function countOf(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.trunc(value) : 0;
}

function personName(value: unknown): string {
  if (typeof value === 'string') return quoted(value);
  if (value && typeof value === 'object') {
    const p = value as Record<string, unknown>;
    return quoted(textOf(p.display_name) || textOf(p.name) || textOf(p.email) || 'someone');
  }
  return 'someone';
}

function personId(value: unknown): string | null {
  return value && typeof value === 'object' && typeof (value as { id?: unknown }).id === 'string' ? (value as { id: string }).id : null;
}

function changed(payload: Record<string, unknown>): string {
  const parts: string[] = [];
  if ('name' in payload) parts.push(`renamed the project ${quoted(textOf(payload.name))}`);
  if ('key' in payload) parts.push(`set its key to ${textOf(payload.key)}`);
  if ('goal' in payload) parts.push('changed its goal');
  if ('color' in payload) parts.push('changed its colour');
  if ('open_to_workspace' in payload) {
    parts.push(payload.open_to_workspace ? 'opened it to everyone in the workspace' : 'closed it to the people added');
  }
  return parts.length ? joinAnd(parts) : 'changed the project';
}

function composed(payload: Record<string, unknown>): string {
  const tasks = countOf(payload.tasks ?? payload.task_count);
  const decisions = countOf(payload.decisions ?? payload.decision_count);
  const counts = [tasks ? `${tasks} ${plural(tasks, 'task')}` : '', decisions ? `${decisions} ${plural(decisions, 'decision')}` : ''].filter(Boolean);
  return counts.length ? `made the project from its draft, with ${counts.join(' and ')}` : 'made the project from its draft';
}

/** The description of a project event, or null for an event that is not about the project itself. */
export function describeProjectEvent(event: Described): EventDescription | null {
  const payload = event.payload ?? {};
  switch (event.kind) {
    case 'project.created':
      return { text: withStop(`created ${quoted(textOf(payload.name))}`) };
    case 'project.status_changed': {
      const status = statusOf(textOf(payload.status));
      const info = STATUS_INFO[status];
      const tone = status === 'completed' ? 'green' : status === 'paused' ? 'amber' : undefined;
      return { text: withStop(info.activity), icon: info.icon, ...(tone ? { tone } : {}) };
    }
    case 'project.changed':
      return { text: withStop(changed(payload)) };
    case 'project.composed':
      return { text: withStop(composed(payload)) };
    case 'project.person_added': {
      const name = personName(payload.person);
      return { text: payload.role === 'admin' ? `made ${name} an admin of the project.` : `added ${name} to the project.` };
    }
    case 'project.person_removed': {
      const actorId = event.actor?.id ?? null;
      const removed = personId(payload.person);
      if (actorId !== null && removed === actorId) return { text: 'left the project.' };
      return { text: `took ${personName(payload.person)} off the project.` };
    }
    default:
      return describeFamily(event);
  }
}

// Families described by their own areas.
function describeFamily(event: Described): EventDescription | null {
  if (event.kind.startsWith('task.')) {
    const said = taskActivitySentence(event);
    if (!said) return null;
    const { fromThread: _fromThread, ...description } = said;
    return description;
  }
  if (event.kind === 'pull.watch') return describePullWatch(event.payload ?? {});
  if (event.kind === 'github_hook.changed') return describeGithubHook(event.payload ?? {});
  if (/^(report|decision|memory|instructions|changelog)\./.test(event.kind) || event.kind === 'note.posted') return describeRecordEvent(event.kind, event.payload ?? {});
  if (event.kind === 'task_view.changed') return describeTaskView(event.payload ?? {});
  if (event.kind.startsWith('thread.')) return describeThreadEvent(event.kind, event.payload ?? {});
  if (event.kind.startsWith('reference.') || event.kind === 'label.created') return describeReferenceEvent(event.kind, event.payload ?? {});
  if (event.kind.startsWith('secret.') || event.kind === 'project.environment_changed') return describeSecretEvent(event.kind, event.payload ?? {}, Boolean(event.actor));
  return null;
}

/**
 * Any event in a few words, for lines that show the last thing that happened whatever it was: a
 * project event as described above, else a phrase made from its kind ("task.created" reads
 * "created a task.").
 */
export function describeAnyEvent(event: Described): EventDescription {
  const known = describeProjectEvent(event);
  if (known) return known;
  const [noun = 'project', verb = ''] = event.kind.split('.');
  const thing = noun.replace(/_/g, ' ');
  const done = verb.replace(/_/g, ' ');
  if (/ed$/.test(verb)) return { text: withStop(`${done} ${/^[aeiou]/.test(thing) ? 'an' : 'a'} ${thing}`) };
  return { text: withStop(`changed ${/^[aeiou]/.test(thing) ? 'an' : 'a'} ${thing}`) };
}
