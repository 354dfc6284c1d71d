// The kinds of notice a person can be told about, in the order the page lists them.
import { firstName } from '../format/index.ts';
import type { NoticeSettings } from './records.ts';

export interface NoticeKind {
  kind: string;
  label: string;
  explain: (displayName: string) => string;
}

export const NOTICE_KIND_ROWS: readonly NoticeKind[] = [
  { kind: 'approvals', label: 'Approvals', explain: () => 'an agent asks to run something' },
  { kind: 'secrets', label: 'Prod secrets', explain: () => 'a session asks for them' },
  { kind: 'questions', label: 'Questions', explain: () => 'an agent asks you something' },
  { kind: 'mentions', label: 'Mentions', explain: (name) => 'someone writes @' + firstName(name) },
  { kind: 'ready', label: 'Reviews', explain: () => 'a session waits for your review, or a task is handed to you' },
  { kind: 'record', label: 'Memory', explain: () => 'a memory line waits for your review' },
  { kind: 'direct', label: 'Direct messages', explain: () => 'someone writes to you' },
];

/** The list with `kind` turned on or off: known kinds in display order, then any others as they were. */
export function toggleKind(list: readonly string[], kind: string, on: boolean): string[] {
  const wanted = new Set(list);
  if (on) wanted.add(kind);
  else wanted.delete(kind);
  const known = NOTICE_KIND_ROWS.map((r) => r.kind);
  return [...known.filter((k) => wanted.has(k)), ...list.filter((k) => !known.includes(k) && wanted.has(k))];
}

export function emailLine(settings: NoticeSettings): string {
  if (!settings.sends_email) return 'This server sends no email, so nothing is mailed.';
  return `To ${settings.email_to}, ${settings.email_confirmed ? 'confirmed' : 'once you confirm it in Profile'}`;
}

export type NoticePermission = 'none' | 'allowed' | 'denied' | 'ask';

export function noticePermission(): NoticePermission {
  if (typeof Notification === 'undefined') return 'none';
  switch (Notification.permission) {
    case 'granted':
      return 'allowed';
    case 'denied':
      return 'denied';
    default:
      return 'ask';
  }
}
