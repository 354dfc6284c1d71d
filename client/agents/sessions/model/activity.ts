// Project activity lines for session events. The describer frame puts the actor in front when
// `withActor` is true; every line ends with a full stop.
import type { EventEnvelope } from '../../../core/api/types.ts';
import { firstName } from '../../../core/format/index.ts';
import { agentName } from './agents.ts';
import { stateSentence } from './states.ts';

export interface ActivityLine {
  /** The event's person goes in front of `text`. */
  withActor: boolean;
  text: string;
  label: 'Session' | 'Sessions';
  /** The task's key as a chip. */
  chip: string | null;
  alert: boolean;
}

const record = (v: unknown): Record<string, unknown> => (typeof v === 'object' && v !== null ? (v as Record<string, unknown>) : {});
const text = (v: unknown): string => (typeof v === 'string' ? v : '');

/** Kinds left out of the project activity feed and its unread count. */
export const QUIET_SESSION_KINDS: ReadonlySet<string> = new Set(['session.state_changed', 'session.progress']);

export function sessionActivity(event: Pick<EventEnvelope, 'kind' | 'actor' | 'payload'>): ActivityLine | null {
  const p = event.payload ?? {};
  if (event.kind.startsWith('session_template.')) {
    const name = text(p.name);
    const line = (t: string): ActivityLine => ({ withActor: true, text: t, label: 'Sessions', chip: null, alert: false });
    if (event.kind === 'session_template.saved') return line(`saved the template ${name} for New session.`);
    if (event.kind === 'session_template.changed') return line(`changed the template ${name}.`);
    if (event.kind === 'session_template.deleted') return line(`deleted the template ${name}.`);
    return null;
  }
  if (!event.kind.startsWith('session.')) return null;
  const agent = agentName(text(p.agent), text(p.agent_name) || null);
  const owner = firstName(text(record(p.owner).display_name)) || 'Someone';
  const task = p.task ? record(p.task) : null;
  const chip = task && text(task.key) ? text(task.key) : null;
  const hasActor = event.actor !== null && event.actor !== undefined;
  const line = (t: string, withActor: boolean, alert = false): ActivityLine => ({ withActor, text: `${t}.`, label: 'Session', chip, alert });
  switch (event.kind) {
    case 'session.started':
      return line(`started a session with ${agent}${task ? ` on ${text(task.key)} ${text(task.title)}` : ''}`, true);
    case 'session.ended':
      return hasActor ? line(`ended a session with ${agent}`, true) : line(`${owner}'s session with ${agent} ended`, false);
    case 'session.progress':
      return line(`${owner}'s session with ${agent} moved on through its checklist`, false);
    case 'session.renamed':
      return hasActor ? line(`renamed a session with ${agent}`, true) : line(`${owner}'s session with ${agent} was named by its agent`, false);
    case 'session.audience_changed': {
      const audience = text(p.audience);
      if (audience === 'project') return line('opened a session to the whole project', true);
      if (audience === 'people') return line('shared a session with people they picked', true);
      return line('made a session private', true);
    }
    default: {
      const state = text(p.state);
      return line(`${owner}'s session with ${agent} ${stateSentence(state)}`, false, state === 'failed');
    }
  }
}
