// What the box's add menu offers from the project: tasks not cancelled, threads newest first, and
// open sessions most recently changed first with their state word.
type Row = Record<string, unknown>;
const isRow = (v: unknown): v is Row => typeof v === 'object' && v !== null && !Array.isArray(v);
const rows = (answer: unknown, field: string): Row[] => {
  const list = isRow(answer) ? answer[field] : answer;
  return Array.isArray(list) ? list.filter(isRow) : [];
};

export interface AddItem {
  kind: 'task' | 'thread' | 'session';
  id: string;
  title: string;
  note: string;
}

const SESSION_WORDS: Record<string, string> = {
  starting: 'Starting',
  running: 'Working',
  waiting_on_you: 'Waiting',
  waiting: 'Waiting',
  idle: 'Idle',
  offline: 'Offline',
};

export function taskItems(answer: unknown): AddItem[] {
  return rows(answer, 'tasks')
    .filter((t) => t.state !== 'cancelled' && typeof t.id === 'string')
    .sort((a, b) => Number(b.number) - Number(a.number))
    .map((t) => ({ kind: 'task', id: String(t.id), title: `${String(t.key ?? '')} ${String(t.title ?? '')}`.trim(), note: String(t.state ?? '').replace(/_/g, ' ') }));
}

export function threadItems(answer: unknown): AddItem[] {
  return rows(answer, 'threads')
    .filter((t) => typeof t.id === 'string' && t.started_with_task !== true)
    .sort((a, b) => String(b.created_at ?? '').localeCompare(String(a.created_at ?? '')))
    .map((t) => {
      const first = isRow(t.first_message) ? String(t.first_message.body ?? '') : '';
      return { kind: 'thread', id: String(t.id), title: String(t.title || first.split('\n')[0] || 'A thread').slice(0, 120), note: '' };
    });
}

export function sessionItems(answer: unknown): AddItem[] {
  return rows(answer, 'sessions')
    .filter((s) => typeof s.id === 'string' && s.state !== 'ended' && s.state !== 'failed')
    .sort((a, b) => String(b.updated_at ?? '').localeCompare(String(a.updated_at ?? '')))
    .map((s) => ({ kind: 'session', id: String(s.id), title: String(s.title ?? 'A session'), note: SESSION_WORDS[String(s.state)] ?? 'Idle' }));
}

export function matchItems(items: readonly AddItem[], text: string): AddItem[] {
  const q = text.trim().toLowerCase();
  return q ? items.filter((i) => i.title.toLowerCase().includes(q)) : [...items];
}

/** The name a pasted picture gets: "pasted-image.<type>". */
export function pastedName(type: string): string {
  const sub = type.split('/')[1]?.split(/[;+]/)[0] || 'png';
  return `pasted-image.${sub === 'jpeg' ? 'jpeg' : sub}`;
}
