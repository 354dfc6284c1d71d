// The pull-request watch's sentences for project activity ("pull.watch" events): no actor before
// them, the task's key as a chip when the session is on a task.
import { agentName } from '../../agents/sessions/model/agents.ts';
import type { EventDescription } from './describe-project-event.ts';

export const PULL_WATCH_LABEL = 'Pull request';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function who(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value && typeof value === 'object') {
    const p = value as Record<string, unknown>;
    return text(p.display_name) || text(p.name);
  }
  return '';
}

function taskOf(value: unknown): { number: number; key: string } | undefined {
  if (!value || typeof value !== 'object') return undefined;
  const t = value as Record<string, unknown>;
  return typeof t.number === 'number' && typeof t.key === 'string' ? { number: t.number, key: t.key } : undefined;
}

export function describePullWatch(payload: Record<string, unknown>): EventDescription {
  const n = `#${typeof payload.number === 'number' ? payload.number : text(payload.number)}`;
  const agent = agentName(text(payload.agent), text(payload.agent_name) || null);
  const said = (sentence: string, tone?: 'green' | 'amber'): EventDescription => {
    const task = taskOf(payload.task);
    return { text: sentence, bare: true, chip: PULL_WATCH_LABEL, ...(tone ? { tone } : {}), ...(task ? { task } : {}) };
  };
  switch (payload.what) {
    case 'watching':
      return said(`A session with ${agent} watches ${n}.`);
    case 'fixing_check':
      return said(`${agent} fixed a failed check on ${n}.`);
    case 'fixing_conflict':
      return said(`${agent} merged the base into ${n} to fix its conflicts.`);
    case 'fixing_review': {
      const reviewer = who(payload.reviewer);
      return said(reviewer ? `${agent} answered ${reviewer}'s review on ${n}.` : `${agent} answered a review on ${n}.`);
    }
    case 'asked':
      return said(`${agent} used its rounds of fixes on ${n} and asks its owner.`, 'amber');
    case 'waiting':
      return said(`The fix for ${n} waits for its machine.`);
    case 'merged':
      return said(`${who(payload.by) || 'Someone'} merged ${n}, and its session ended.`, 'green');
    case 'closed':
      return said(`${n} was closed without merging.`);
    case 'stopped':
      return said(`${n} is not watched any more.`);
    default:
      return said(`${n} changed.`);
  }
}
