// What each card says: pill, title, description, chips and footer line, and the text search reads.
import { firstName } from '../../../core/format/index.ts';
import { environmentName } from '../../../agents/asks/rules/secrets.ts';
import { watchAskCard } from '../../../agents/asks/watch/watch-ask.ts';
import type { InboxCard, InboxMention, InboxTask, PersonRef } from './items.ts';

export interface CardTexts {
  pill: string;
  title: string;
  text: string | null;
  chips: string[];
  foot: string | null;
}

const who = (p: PersonRef | null, meId: string) => (p === null ? 'Someone' : p.id === meId ? 'You' : firstName(p.display_name));

/** "<first name> mentioned you in Discuss"; a bot goes by its name. */
export const mentionTitle = (m: Pick<InboxMention, 'author' | 'bot'>): string =>
  `${m.bot ?? (m.author ? firstName(m.author.display_name) : 'Someone')} mentioned you in Discuss`;

/** The body in quotes, cut to 239 characters and "…" when longer than 240. */
export function quoted(body: string, limit = 240): string {
  const chars = [...body.trim()];
  return `“${chars.length > limit ? chars.slice(0, limit - 1).join('') + '…' : chars.join('')}”`;
}

export function blockedTexts(task: InboxTask, meId: string): CardTexts {
  const asker = task.holder ?? task.maker;
  const foot =
    task.holder === null
      ? 'Answering puts it back as Ready.'
      : task.holder.id === meId
        ? 'You hold the task and get it back when you answer.'
        : `${firstName(task.holder.display_name)} holds the task and gets it back when you answer.`;
  return {
    pill: 'Question',
    title: task.question ?? task.title,
    text: `${who(asker, meId)} asked on ${task.key}, ${task.title}. The task waits for your answer.`,
    chips: [task.key, ...task.labels.slice(0, 2), ...(asker ? [asker.display_name] : [])],
    foot,
  };
}

export function readyTexts(task: InboxTask, meId: string): CardTexts {
  const maker = task.maker && task.maker.id !== meId ? task.maker : null;
  return {
    pill: 'For you',
    title: task.title,
    text: task.description.trim() || (maker ? `${firstName(maker.display_name)} made it for you. Only you can claim it.` : 'It is for you. Only you can claim it.'),
    chips: [task.key, ...task.labels.slice(0, 2)],
    foot: 'A claim is a lease you renew while you work.',
  };
}

export function mentionTexts(m: InboxMention, projectName: string): CardTexts {
  return { pill: 'Mention', title: mentionTitle(m), text: quoted(m.body), chips: m.threadTitle ? [m.threadTitle] : [], foot: projectName };
}

export function memoryTexts(count: number, tasks: readonly string[], projectName: string): CardTexts {
  const keys = tasks.slice(0, 3);
  const from = keys.length ? `from the work on ${keys.join(', ')}` : 'drafted in sessions';
  return {
    pill: 'Memory',
    title: `${count} ${count === 1 ? 'memory' : 'memories'} to review`,
    text: `Agents suggested ${count === 1 ? 'a line' : 'lines'} for ${projectName}, ${from}. Accepting one tells every agent in the project.`,
    chips: [projectName, ...keys],
    foot: null,
  };
}

/** The card's title, as the hidden-cards line names it. */
export function cardTitle(card: InboxCard, meId: string): string {
  switch (card.type) {
    case 'secret':
      return `Open ${environmentName(card.item.environment)} secrets for one session`;
    case 'pull':
      return watchAskCard(card.item).title;
    case 'permission':
      return card.item.sessionTitle || card.item.title;
    case 'blocked':
      return blockedTexts(card.task, meId).title;
    case 'ready':
      return card.task.title;
    case 'memory':
      return memoryTexts(card.memory.count, card.memory.tasks, card.project?.name ?? '').title;
    case 'mention':
      return mentionTitle(card.mention);
  }
}

/** What search looks through, per card. */
export function searchText(card: InboxCard): string {
  const project = card.project?.name ?? '';
  switch (card.type) {
    case 'permission':
      return [card.item.title, card.item.sessionTitle, card.item.task, card.item.project ?? project].join(' ');
    case 'secret':
      return [card.item.command, ...card.item.names, card.item.sessionTitle, card.item.owner?.display_name, project].join(' ');
    case 'pull':
      return [`#${card.item.number}`, card.title, card.item.about, card.item.task, card.sessionTitle, project].join(' ');
    case 'blocked':
    case 'ready':
      return [card.task.key, card.task.title, card.task.question, project].join(' ');
    case 'memory':
      return ['memory', project, ...card.memory.tasks].join(' ');
    case 'mention':
      return [card.mention.author?.display_name, card.mention.bot, card.mention.body, card.mention.threadTitle, project].join(' ');
  }
}

/** Every word of the search is in the text, case-insensitive. */
export function matches(text: string, search: string): boolean {
  const words = search.toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return true;
  const hay = text.toLowerCase();
  return words.every((w) => hay.includes(w));
}
