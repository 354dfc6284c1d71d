// The Done list: what left the inbox, read into cards with their outcome.
import { readMention, readProject, type InboxKind, type ProjectRef } from './items.ts';
import { mentionTitle, quoted } from './texts.ts';

type Loose = Record<string, unknown>;
const obj = (v: unknown): Loose | null => (typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Loose) : null);
const str = (v: unknown): string => (typeof v === 'string' ? v : '');

export interface DoneCard {
  id: string;
  kind: InboxKind;
  project: ProjectRef | null;
  at: string;
  pill: 'Mention' | 'Command' | 'Question' | 'Memory';
  title: string;
  text: string | null;
  outcome: string;
  /** Outcomes that went against the ask ("Denied", "Dismissed") are drawn quieter. */
  declined: boolean;
}

function readDone(v: unknown, index: number): DoneCard | null {
  const i = obj(v);
  if (!i) return null;
  const project = readProject(i.project);
  const at = str(i.at);
  switch (i.kind) {
    case 'mention': {
      const read = readMention(i);
      if (!read) return null;
      const body = [...read.mention.body.trim()];
      return {
        id: `dm:${read.mention.messageId}`,
        kind: 'mentions',
        project,
        at: str(i.changed_at) || at,
        pill: 'Mention',
        title: mentionTitle(read.mention),
        text: quoted(body.slice(0, 200).join(''), Infinity),
        outcome: i.done_by_reply === true ? 'You replied' : 'Marked done',
        declined: false,
      };
    }
    case 'permission': {
      const allowed = i.allowed === true;
      const answer = str(i.answer);
      return {
        id: `dp:${str(i.session_id)}:${index}`,
        kind: 'approvals',
        project,
        at,
        pill: 'Command',
        title: str(i.session_title) || str(i.title),
        text: str(i.title).replace(/`/g, '') || null,
        outcome: allowed ? `Allowed${answer ? `: ${answer}` : ''}` : 'Denied',
        declined: !allowed,
      };
    }
    case 'answered':
      return {
        id: `da:${project?.id ?? ''}:${str(i.task_key)}:${at}`,
        kind: 'questions',
        project,
        at,
        pill: 'Question',
        title: `${str(i.task_key)} ${str(i.task_title)}`.trim(),
        text: str(i.note) || 'Answered with no note.',
        outcome: 'Answered',
        declined: false,
      };
    case 'memory':
      return {
        id: `dr:${str(i.memory_id) || index}`,
        kind: 'record',
        project,
        at,
        pill: 'Memory',
        title: str(i.text),
        text: null,
        outcome: i.accepted === true ? 'Accepted' : 'Dismissed',
        declined: i.accepted !== true,
      };
    default:
      return null;
  }
}

export function readDoneList(answer: unknown): DoneCard[] {
  const items = obj(answer)?.items;
  return (Array.isArray(items) ? items : []).flatMap((v, i) => readDone(v, i) ?? []);
}

/** What search looks through on a done card. */
export const doneSearchText = (card: DoneCard): string => [card.title, card.text, card.project?.name].join(' ');
