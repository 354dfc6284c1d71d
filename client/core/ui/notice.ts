// One short status notice at a time; a new one replaces the current one, and each lasts 6 s from its own start.
export type NoticeTone = 'green' | 'red';
export interface NoticeAction {
  label: string;
  run: () => void;
}
export interface NoticeInput {
  tone?: NoticeTone;
  title: string;
  detail?: string;
  action?: NoticeAction;
}
export interface ShownNotice extends Required<Pick<NoticeInput, 'title'>> {
  id: number;
  tone: NoticeTone;
  detail?: string;
  action?: NoticeAction;
}

export const NOTICE_MS = 6000;

type Listener = (current: ShownNotice | null) => void;

let current: ShownNotice | null = null;
let timer: ReturnType<typeof setTimeout> | undefined;
let nextId = 1;
const listeners = new Set<Listener>();

function publish(): void {
  for (const listener of listeners) listener(current);
}

export function notice(input: NoticeInput): void {
  clearTimeout(timer);
  const shown: ShownNotice = { id: nextId++, tone: input.tone ?? 'green', title: input.title, detail: input.detail, action: input.action };
  current = shown;
  timer = setTimeout(() => dismissNotice(shown.id), NOTICE_MS);
  publish();
}

// Dismisses the notice with this id, or whatever shows when no id is given.
export function dismissNotice(id?: number): void {
  if (!current || (id !== undefined && current.id !== id)) return;
  clearTimeout(timer);
  current = null;
  publish();
}

export function runNoticeAction(id: number): void {
  if (!current || current.id !== id || !current.action) return;
  const action = current.action;
  dismissNotice(id);
  action.run();
}

export function currentNotice(): ShownNotice | null {
  return current;
}

export function subscribeNotice(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
