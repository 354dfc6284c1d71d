// What a message body marks: "@<name>" of each mentioned person (and asked bot or agent) as a chip,
// and the key of each open task of the project as a button that opens it.
import type { TextMark } from '../../core/ui/text-marks.ts';
import type { Message } from './message.ts';

export interface TaskKey {
  key: string;
  title: string;
}

export function messageMarks(
  m: Pick<Message, 'mentions'>,
  openTasks: readonly TaskKey[],
  openTask: ((key: string) => void) | null,
  askedNames: readonly string[] = [],
): TextMark[] {
  const marks: TextMark[] = [];
  for (const p of m.mentions) if (p.display_name) marks.push({ kind: 'person', text: `@${p.display_name}` });
  for (const name of askedNames) if (name) marks.push({ kind: 'person', text: `@${name}` });
  if (openTask) for (const t of openTasks) marks.push({ kind: 'task', text: t.key, title: t.title, open: () => openTask(t.key) });
  return marks;
}

/** Names of bots and agents a message asked, where the server lists them on the message. */
export function askedNames(raw: unknown, agentName: (id: string) => string): string[] {
  if (typeof raw !== 'object' || raw === null) return [];
  const { bots, agents } = raw as { bots?: unknown; agents?: unknown };
  const out: string[] = [];
  const each = (list: unknown, name: (r: Record<string, unknown>) => string) => {
    if (!Array.isArray(list)) return;
    for (const r of list) if (typeof r === 'object' && r !== null) out.push(name(r as Record<string, unknown>));
  };
  const s = (v: unknown) => (typeof v === 'string' ? v : '');
  each(bots, (r) => s(r.display_name) || s(r.name));
  each(agents, (r) => s(r.name) || (s(r.agent) ? agentName(s(r.agent)) : ''));
  return out.filter(Boolean);
}
