// The record family of the event describer: reports, decisions, memory lines, the instructions,
// the changelog and notes.
import type { EventDescription } from './describe-project-event.ts';

const TEXT_MAX = 140;

/** The payload's text on one line, cut to 139 characters and "…" when longer than 140. */
export function recordText(value: unknown): string {
  const text = (typeof value === 'string' ? value : '').replace(/\s+/g, ' ').trim();
  return text.length > TEXT_MAX ? `${text.slice(0, TEXT_MAX - 1)}…` : text;
}

const stop = (text: string) => (/[.?!…]$/.test(text) ? text : `${text}.`);

function taskOf(payload: Record<string, unknown>): { number: number; key: string } | undefined {
  const t = payload.task;
  if (t && typeof t === 'object' && typeof (t as { number?: unknown }).number === 'number' && typeof (t as { key?: unknown }).key === 'string') {
    return { number: (t as { number: number }).number, key: (t as { key: string }).key };
  }
  return undefined;
}

const MEMORY_VERBS: Record<string, string> = {
  'memory.written': 'wrote a memory',
  'memory.accepted': 'accepted a memory',
  'memory.edited': 'edited a memory',
  'memory.dismissed': 'dismissed a memory',
};

/** A record event in a sentence, or null for kinds of other families. */
export function describeRecordEvent(kind: string, payload: Record<string, unknown>): EventDescription | null {
  const task = taskOf(payload);
  const withTask = task ? { task } : {};
  const text = recordText(payload.text);
  switch (kind) {
    case 'report.posted':
      return { text: stop(`posted a report: ${recordText(payload.title)}`), chip: 'Report', tone: 'green', ...withTask };
    case 'decision.recorded':
      return { text: stop(`recorded a decision: ${text}`), chip: 'Decision', ...withTask };
    case 'memory.suggested': {
      const agent = typeof payload.agent === 'string' && payload.agent ? payload.agent : null;
      const sentence = text ? `suggested a memory: ${text}` : 'suggested a memory';
      // An agent's suggestion names the agent where the actor would stand.
      return agent
        ? { text: stop(`${agent} ${sentence}`), chip: 'Memory', tone: 'amber', bare: true, ...withTask }
        : { text: stop(sentence), chip: 'Memory', tone: 'amber', ...withTask };
    }
    case 'instructions.changed':
      return { text: "edited the project's instructions.", chip: 'Context' };
    case 'changelog.edited':
      return { text: stop(`edited a changelog line: ${text}`), chip: 'Changelog' };
    case 'changelog.published': {
      const n = typeof payload.count === 'number' ? payload.count : 0;
      return { text: stop(`published ${recordText(payload.name)}, with ${n} ${n === 1 ? 'change' : 'changes'}`), chip: 'Changelog', tone: 'green' };
    }
    case 'note.posted':
      // The note's own words, as written.
      return { text: `posted a note: ${typeof payload.text === 'string' ? payload.text : ''}`, chip: 'Note' };
    default: {
      const verb = MEMORY_VERBS[kind];
      if (!verb) return null;
      const agent = typeof payload.agent === 'string' && payload.agent ? ` that ${payload.agent} suggested` : '';
      const tone = kind === 'memory.dismissed' ? {} : { tone: 'green' as const };
      return { text: stop(`${verb}${agent}${text ? `: ${text}` : ''}`), chip: 'Memory', ...tone, ...withTask };
    }
  }
}
