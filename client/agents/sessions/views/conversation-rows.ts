// The conversation as the rows of a virtual list: the start lines, each fixed item, each message
// block of an agent item, and the end lines. A long turn is many rows, so a reader's screen never
// draws a whole turn at once. Rows are kept per item and rebuilt only when the item's `rev` moves;
// a rebuilt row whose signature did not change is the same object as before, so it does not redraw.
import { messageBlocks, type AgentItem, type Item, type MessageBlock, type Part, type Step } from '../fold/index.ts';

export type FixedItem = Exclude<Item, AgentItem>;

export type Row =
  | { kind: 'start'; key: 'start' }
  /** Stands in for the start while the earlier conversation is still being read and folded. */
  | { kind: 'earlier'; key: 'earlier' }
  | { kind: 'end'; key: 'end' }
  | { kind: 'item'; key: string; item: FixedItem; firstPrompt: boolean }
  | {
      kind: 'block';
      key: string;
      item: AgentItem;
      /** The block's place in the item; 0 also carries the routed lines and the thinking toggle. */
      index: number;
      /** Null for an item with nothing to show but its header. */
      block: MessageBlock | null;
      /** The index in `block.cards` of the item's first steps card with a non-thinking step, or -1. */
      firstSteps: number;
      /** The item is the last of the conversation and the session is working. */
      live: boolean;
      /** Changes whenever anything the row shows changes. */
      sig: string;
    };

export type BlockRow = Extract<Row, { kind: 'block' }>;

/** Every step of an agent item, in order. */
export function itemSteps(item: AgentItem): Step[] {
  const out: Step[] = [];
  for (const part of item.parts) if (part.kind === 'steps') out.push(...part.steps);
  return out;
}

/** What the first steps header counts: steps, asks, browser steps and secrets. */
export const itemSignature = (steps: readonly Step[]): string =>
  `${steps.length}:${steps.filter((s) => s.ask).length}:${steps.filter((s) => s.kind.startsWith('tab_')).length}:${steps.some((s) => s.title.includes('run_with_secrets'))}`;

/** The fold changes steps in place: every field a row or its detail shows leaves a mark here. */
export function stepsSignature(steps: readonly Step[]): string {
  let sig = '';
  for (const s of steps) {
    sig += `${s.id}:${s.status}:${s.title.length}:${s.output?.length ?? -1}:${s.target ?? ''}:${s.diffs.length}:${s.locations.length}:${s.exitCode ?? ''}:${s.ask ? `${s.ask.requestId}=${String(s.ask.answer)}` : ''};`;
  }
  return sig;
}

const isShownSteps = (part: Part): boolean => part.kind === 'steps' && part.steps.some((s) => s.kind !== 'think');

/** A card's mark: steps by their fields; other cards change in place rarely, so they follow the item's rev. */
const cardSignature = (part: Part, rev: number): string => (part.kind === 'steps' ? stepsSignature(part.steps) : `${part.kind}@${rev}`);

function blockRows(item: AgentItem, live: boolean): BlockRow[] {
  const blocks = messageBlocks(item);
  const keyOf = (i: number) => `a${item.seq}-${i}`;
  // The first block's head shows the item's span and thinking; it moves with every change of the item.
  const head = `${item.to}|${live}|${item.routed.length}|${item.rev}`;
  if (blocks.length === 0) return [{ kind: 'block', key: keyOf(0), item, index: 0, block: null, firstSteps: -1, live, sig: head }];
  const steps = itemSteps(item);
  let firstFound = false;
  return blocks.map((block, index) => {
    let firstSteps = -1;
    if (!firstFound) {
      firstSteps = block.cards.findIndex(isShownSteps);
      firstFound = firstSteps >= 0;
    }
    let sig = index === 0 ? head : `${live}`;
    for (const text of block.texts) sig += `|t${text.length}`;
    for (const card of block.cards) sig += `|${cardSignature(card, item.rev)}`;
    if (firstSteps >= 0) sig += `|first:${itemSignature(steps)}`;
    return { kind: 'block', key: keyOf(index), item, index, block, firstSteps, live, sig };
  });
}

interface Kept {
  rev: number;
  live: boolean;
  firstPrompt: boolean;
  rows: Row[];
}

const START: Row = { kind: 'start', key: 'start' };
const EARLIER: Row = { kind: 'earlier', key: 'earlier' };
const END: Row = { kind: 'end', key: 'end' };

/** Builds the rows of a conversation, reusing the rows of items that did not change. */
export class RowCache {
  private kept = new WeakMap<Item, Kept>();

  /**
   * `partial`: the items are only the latest of the conversation, so the start is not known yet (a
   * line says the earlier part is on its way) and the first prompt among them is not the session's first.
   */
  rows(items: readonly Item[], working: boolean, partial = false): Row[] {
    const out: Row[] = [partial ? EARLIER : START];
    const firstPromptIndex = partial ? -1 : items.findIndex((i) => i.type === 'prompt');
    for (let i = 0; i < items.length; i++) {
      const item = items[i];
      const live = i === items.length - 1 && working;
      const firstPrompt = i === firstPromptIndex;
      const before = this.kept.get(item);
      if (before && before.rev === item.rev && before.live === live && before.firstPrompt === firstPrompt) {
        out.push(...before.rows);
        continue;
      }
      let rows: Row[];
      if (item.type === 'agent') {
        const fresh = blockRows(item, live);
        const old = new Map((before?.rows ?? []).map((r) => [r.key, r]));
        // An unchanged block keeps its row object, so the list does not redraw it.
        rows = fresh.map((row) => {
          const prior = old.get(row.key);
          return prior && prior.kind === 'block' && prior.sig === row.sig && prior.block !== null && row.block !== null ? prior : row;
        });
      } else {
        rows = [{ kind: 'item', key: `${item.type}-${item.seq}`, item, firstPrompt }];
      }
      this.kept.set(item, { rev: item.rev, live, firstPrompt, rows });
      out.push(...rows);
    }
    out.push(END);
    return out;
  }
}
