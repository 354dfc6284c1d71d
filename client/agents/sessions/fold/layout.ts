// The conversation layout: message blocks of an agent item, the "Worked for" toggle, and the
// fixed lines between items.
import { isThinking } from './steps.ts';
import type { AgentItem, Part } from './types.ts';
import { isMine, youOrOwner, yourOrTheir, youOrThey, type Viewer } from './who.ts';

export interface MessageBlock {
  /** The block's time: its text's time, else the item's start. */
  at: string;
  texts: string[];
  /** Every part other than text, in order. */
  cards: Part[];
}

const onlyThinking = (part: Part): boolean => part.kind === 'steps' && part.steps.every(isThinking);

/** Groups an agent item's parts: a new block starts whenever text follows a non-text part. */
export function messageBlocks(item: AgentItem): MessageBlock[] {
  const blocks: MessageBlock[] = [];
  let block: (MessageBlock & { atSet: boolean }) | null = null;
  for (const part of item.parts) {
    if (onlyThinking(part)) continue;
    if (!block || (part.kind === 'text' && block.cards.length > 0)) {
      block = { at: item.from, texts: [], cards: [], atSet: false };
      blocks.push(block);
    }
    if (part.kind === 'text') {
      block.texts.push(part.text);
      if (!block.atSet) {
        block.at = part.at;
        block.atSet = true;
      }
    } else {
      block.cards.push(part);
    }
  }
  return blocks.map(({ at, texts, cards }) => ({ at, texts, cards }));
}

/** The thinking texts of an item, for the first block's toggle. */
export function thinkingTexts(item: AgentItem): string[] {
  const out: string[] = [];
  for (const part of item.parts) {
    if (part.kind !== 'steps') continue;
    // A thinking tool the agent called may carry only its title.
    for (const step of part.steps) if (isThinking(step) && (step.output || step.title)) out.push(step.output || step.title);
  }
  return out;
}

/** "<N>s", "<M>m <S>s" or "<H>h <M>m". */
export function durationText(ms: number): string {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  if (seconds < 60) return `${seconds}s`;
  if (seconds < 3600) return `${Math.floor(seconds / 60)}m ${seconds % 60}s`;
  return `${Math.floor(seconds / 3600)}h ${Math.floor((seconds % 3600) / 60)}m`;
}

export interface WorkedToggle {
  label: string;
  disabled: boolean;
}

/** The first block's toggle: "Working", "Worked for <duration>" or "Thought". */
export function workedToggle(item: AgentItem, isLiveItem: boolean, working: boolean): WorkedToggle {
  const disabled = thinkingTexts(item).length === 0;
  if (isLiveItem && working) return { label: 'Working', disabled };
  const ms = Date.parse(item.to) - Date.parse(item.from);
  if (Number.isFinite(ms) && ms >= 2000) return { label: `Worked for ${durationText(ms)}`, disabled };
  return { label: 'Thought', disabled };
}

export function renamedLine(viewer: Viewer, from: string): string {
  return `${youOrOwner(viewer, true)} renamed this session from "${from}". Its agent keeps the name ${youOrThey(viewer)} gave it.`;
}

export function stoppedLine(viewer: Viewer): string {
  return `${youOrOwner(viewer, true)} stopped this turn. What it changed so far is kept.`;
}

/** The note on the first prompt of a continued session. */
export function continuedPromptNote(viewer: Viewer, carriedOn: boolean): string {
  const who = youOrOwner(viewer);
  if (carriedOn) return `Written by Dovrel Dore for ${who}, to fix the pull request ${yourOrTheir(viewer)} ended session watched`;
  return `Written by Dovrel Dore for ${who}, when ${isMine(viewer) ? 'you' : 'they'} pressed Continue`;
}

/** The waiting reply shown while the session works on a prompt with no answer yet. */
export function waitingReply(state: string, machineName: string | null): { title: string; detail: string } {
  if (state === 'starting') return { title: `starting on ${machineName || 'The machine'}`, detail: 'Making the branch and starting the agent' };
  return { title: 'working', detail: 'Working' };
}

/** The first clause of a failure, as a sentence; a fixed sentence when there is none. */
export function failureSentence(detail: string | null | undefined): string {
  const text = (detail ?? '').trim();
  const cut = text.split(/, so |\. |\r?\n/)[0].trim().replace(/[.!]+$/, '');
  if (cut === '') return 'The agent stopped with an error.';
  return `${cut.charAt(0).toUpperCase()}${cut.slice(1)}.`;
}
