// The page frame around the conversation: header pill, the lines before and after it, the end bar
// that replaces the composer, the checklist pins, following the end and the page context.
import { clockTime, counted, firstName, monthDay } from '../../../core/format/index.ts';
import { isLive, stateLabel, stateTone, type Tone } from '../model/states.ts';
import type { SessionRecord } from '../model/types.ts';
import { failureSentence } from './layout.ts';
import type { Checklist } from './types.ts';
import { youOrOwner, type Viewer } from './who.ts';

export interface HeaderPill {
  label: string;
  tone: Tone;
  tip: string | null;
}

const WATCH_TIPS: Record<string, string> = {
  watching: 'Fixes failed checks, review asks and conflicts',
  waiting: 'Its machine is off: the next fix waits',
  asked: 'Its rounds of fixes are used: it asks you',
};

/** "Merged" once merged and ended, else the watch pill where it applies, else the state pill. */
export function headerPill(session: Pick<SessionRecord, 'state' | 'branch_state' | 'watch'>): HeaderPill {
  if (session.branch_state === 'merged' && session.state === 'ended') return { label: 'Merged', tone: 'off', tip: null };
  const watch = session.watch;
  const quiet = ['waiting_on_you', 'failed', 'ended', 'machine_offline'].includes(session.state);
  if (watch && WATCH_TIPS[watch.state] && !quiet) return { label: `Watching #${watch.number}`, tone: 'run', tip: WATCH_TIPS[watch.state] };
  return { label: stateLabel(session.state), tone: stateTone(session.state), tip: null };
}

const weekday = new Intl.DateTimeFormat('en-US', { weekday: 'long' });

function sameLocalDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** "today’s session", "yesterday’s session", "<weekday>’s session" within a week, else "the session of <month day>". */
export function earlierSessionName(startedAt: string, now: number): string {
  const at = new Date(startedAt);
  const today = new Date(now);
  if (sameLocalDay(at, today)) return 'today\u2019s session';
  const yesterday = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1);
  if (sameLocalDay(at, yesterday)) return 'yesterday\u2019s session';
  if (now - at.getTime() < 7 * 86_400_000) return `${weekday.format(at)}\u2019s session`;
  return `the session of ${monthDay(at)}`;
}

/** "<You> started this session on <machine> from <key>, on the branch <branch> · <time>". */
export function startLine(session: SessionRecord, viewer: Viewer, carriedOn: boolean, pickedUpFrom: { startedAt: string } | null, now: number): string {
  let line = carriedOn ? `Dovrel Dore started this session for ${youOrOwner(viewer)}` : `${youOrOwner(viewer, true)} started this session`;
  line += ` on ${session.machine ? session.machine.name : 'a removed machine'}`;
  if (session.task) line += ` from ${session.task.key}`;
  if (session.picked_up && pickedUpFrom) line += `. It picks up ${session.branch} where ${earlierSessionName(pickedUpFrom.startedAt, now)} left it`;
  else if (session.folder && session.branch) line += `, on the branch ${session.branch}`;
  return `${line} \u00b7 ${clockTime(session.created_at)}`;
}

export interface EarlierFacts {
  title: string | null;
  failed: boolean;
  failure: string | null;
  /** When it stopped or ended. */
  at: string;
  messages: number;
  steps: number;
  answered: boolean;
}

/** "Carried on from <earlier>" and the summary of what the earlier session left. */
export function carriedOnFrom(earlier: EarlierFacts | null): { title: string; summary: string } {
  if (!earlier) return { title: 'Carried on from an earlier session', summary: '' };
  const head = earlier.failed ? `Stopped at ${clockTime(earlier.at)}. ${failureSentence(earlier.failure)}` : `Ended at ${clockTime(earlier.at)}.`;
  const read = ` The agent read it first: ${counted(earlier.messages, 'message')}, ${counted(earlier.steps, 'step')}${earlier.answered ? ', its answer' : ''}.`;
  return { title: `Carried on from ${earlier.title || 'an earlier session'}`, summary: head + read };
}

/** The task description on the task card: images and Markdown marks stripped, cut at 260 characters. */
export function taskCardText(description: string): string {
  const plain = description
    .replace(/!\[[^\]]*\]\([^)]*\)/g, '')
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/^\s{0,3}(#{1,6}\s+|>\s?|[-*+]\s+(\[[ xX]\]\s+)?|\d+\.\s+)/gm, '')
    .replace(/(\*\*|__|~~|`+|\*|_)/g, '')
    .replace(/\s+/g, ' ')
    .trim();
  return plain.length > 260 ? `${plain.slice(0, 260).trimEnd()}\u2026` : plain;
}

export function claimedLine(claimer: { display_name: string } | null, at: string): string {
  return `claimed by ${claimer ? firstName(claimer.display_name) : 'someone'} at ${clockTime(at)}`;
}

/** "Asked from the browser about <title>, <host and path>". */
export function askedFromLine(askedFrom: { title: string; url: string }): string {
  let place = askedFrom.url;
  try {
    const url = new URL(askedFrom.url);
    place = `${url.host}${url.pathname === '/' ? '' : url.pathname}`;
  } catch {
    // Not an address: shown as it came.
  }
  return `Asked from the browser about ${askedFrom.title}, ${place}`;
}

/** The lines after the conversation, in order, for the record and the fold's failure. */
export function afterLines(
  session: SessionRecord,
  viewer: Viewer,
  fold: { failure: string | null; failureAt: string | null },
  continuedAt: string | null,
): string[] {
  const lines: string[] = [];
  if (session.state === 'machine_offline') {
    lines.push(`${session.machine?.name || 'The machine'} is offline. The session is paused and picks up where it stopped when the machine is back.`);
  }
  if (session.state === 'failed') lines.push(`Stopped at ${clockTime(fold.failureAt ?? session.updated_at)}. ${failureSentence(fold.failure)}`);
  if (session.branch_state === 'merged') {
    const commit = session.merged_commit ? ` as ${session.merged_commit.slice(0, 7)}` : '';
    lines.push(`Merged into ${session.base || 'its base'}${commit} \u00b7 ${clockTime(session.updated_at)}`);
  }
  if (session.branch_state === 'discarded') lines.push(`Its work on ${session.branch} was thrown away \u00b7 ${clockTime(session.updated_at)}`);
  if (session.continued_in) {
    lines.push(
      `${youOrOwner(viewer, true)} carried this session on in a new one on ${session.machine?.name || 'its machine'}. Its agent read this conversation first. \u00b7 ${clockTime(continuedAt ?? session.updated_at)}`,
    );
  }
  return lines;
}

export type EndBar =
  | { kind: 'composer' }
  | { kind: 'continued'; title: string; detail: string; button: 'Open the newer session' }
  | { kind: 'merged'; title: string; detail: string; copyCommit: string | null }
  | { kind: 'thrown-away'; title: string; detail: string }
  | { kind: 'ended'; title: string; detail: string; button: 'Continue in a new session' };

/** The composer stands at the foot of a live session; an end bar takes its place once it is over. */
export function endBar(session: SessionRecord, newerTitle: string | null): EndBar {
  if (isLive(session.state)) return { kind: 'composer' };
  if (session.continued_in) {
    return {
      kind: 'continued',
      title: newerTitle ? `Carried on in ${newerTitle}.` : 'Carried on in a new session.',
      detail: `The branch ${session.branch} moved there as it was left.`,
      button: 'Open the newer session',
    };
  }
  if (session.branch_state === 'merged') {
    const commit = session.merged_commit ? session.merged_commit.slice(0, 7) : null;
    return {
      kind: 'merged',
      title: `Merged into ${session.base || 'its base'}${commit ? ` as ${commit}` : ''}.`,
      detail: `The branch ${session.branch} is merged, so this session is not continued. The conversation stays.`,
      copyCommit: session.merged_commit,
    };
  }
  if (session.branch_state === 'discarded') {
    return {
      kind: 'thrown-away',
      title: 'Its work was thrown away.',
      detail: `The branch ${session.branch} is gone, so this session is not continued. The conversation stays.`,
    };
  }
  return {
    kind: 'ended',
    title: 'This session has ended.',
    detail: `The conversation and the branch ${session.branch} are as it left them.`,
    button: 'Continue in a new session',
  };
}

export interface ChecklistView {
  title: 'Checklist';
  count: string;
  entries: { content: string; state: 'done' | 'now' | 'todo'; doneAt: string | null }[];
}

/**
 * The pinned checklist: "<done> of <total>", each entry done (with its time), current or to do.
 * An entry is current only while the agent is on its turn: a turn that ended with an entry in
 * progress leaves it to do.
 */
export function checklistView(checklist: Checklist | null, onTurn = true): ChecklistView | null {
  if (!checklist) return null;
  const entries = checklist.entries.map((e) => ({
    content: e.content,
    state: e.status === 'completed' ? ('done' as const) : e.status === 'in_progress' && onTurn ? ('now' as const) : ('todo' as const),
    doneAt: e.status === 'completed' ? (checklist.doneAt[e.content] ?? null) : null,
  }));
  const done = entries.filter((e) => e.state === 'done').length;
  return { title: 'Checklist', count: `${done} of ${entries.length}`, entries };
}

/** The conversation follows new events only while the reader was within 40 px of the bottom. */
export function followsEnd(scrollTop: number, clientHeight: number, scrollHeight: number): boolean {
  return scrollHeight - (scrollTop + clientHeight) <= 40;
}

/** What the session page tells the project agent talk the reader is looking at. */
export function pageContext(session: Pick<SessionRecord, 'id' | 'title' | 'task'>): { icon: 'term'; chip: string | null; title: string; description: string } {
  return {
    icon: 'term',
    chip: session.task?.key ?? null,
    title: session.title,
    description: `the session "${session.title}"${session.task ? ` on ${session.task.key}` : ''} (id ${session.id})`,
  };
}

export const OPEN_FAILED = 'Could not open this session.';
export const OPEN_MISSING = 'That session does not exist, or you cannot open it';
export const OPENING = 'Opening the session';
