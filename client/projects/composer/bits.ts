// The composer talk as a list of bits: each session event either starts a bit or grows the one
// before it. Pure, so the whole fold is tested as a table.

export interface TalkEvent {
  seq: number;
  created_at?: string;
  update?: { type: string; [field: string]: unknown };
}

export interface FindingItem {
  text: string;
  against: boolean;
  guess: boolean;
  source: string | null;
  url: string | null;
}

export type Bit =
  | { kind: 'you'; seq: number; text: string; attached: unknown[] }
  | { kind: 'say'; seq: number; text: string }
  | { kind: 'steps'; seq: number; titles: string[]; ids: string[]; start: string | null; end: string | null }
  | { kind: 'wrote'; seq: number; parts: string[] }
  | { kind: 'question'; seq: number; id: string; question: string; options: string[]; suggested: string | null; why: string | null; answered: boolean }
  | { kind: 'plan'; seq: number; id: string; items: string[]; length: string | null; answered: boolean }
  | { kind: 'found'; seq: number; id: string; items: FindingItem[]; answered: boolean }
  | { kind: 'advice'; seq: number; verdict: string; reason: string }
  | { kind: 'permission'; seq: number; request_id: string; title: string; options: { id: string; name: string; kind: string }[]; answered: boolean }
  | { kind: 'error'; seq: number; message: string };

const str = (v: unknown): string => (typeof v === 'string' ? v : '');
const strOrNull = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);
const strings = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);

function findings(v: unknown): FindingItem[] {
  if (!Array.isArray(v)) return [];
  return v.flatMap((x) => {
    const i = x as Record<string, unknown> | null;
    if (!i || typeof i.text !== 'string') return [];
    return [{ text: i.text, against: i.against === true, guess: i.guess === true, source: strOrNull(i.source), url: strOrNull(i.url) }];
  });
}

/** Folds the talk's events, in order, into its bits. */
export function foldBits(events: readonly TalkEvent[]): Bit[] {
  const bits: Bit[] = [];
  for (const event of events) {
    const u = event.update;
    if (!u) continue;
    const last = bits[bits.length - 1];
    const seq = event.seq;
    switch (u.type) {
      case 'prompt':
        for (const bit of bits) if (bit.kind === 'question' || bit.kind === 'plan' || bit.kind === 'found') bit.answered = true;
        bits.push({ kind: 'you', seq, text: str(u.text), attached: Array.isArray(u.attached) ? u.attached : [] });
        break;
      case 'agent_text':
        if (last?.kind === 'say') last.text += str(u.text);
        else bits.push({ kind: 'say', seq, text: str(u.text) });
        break;
      case 'tool_call': {
        const at = event.created_at ?? null;
        if (last?.kind === 'steps') {
          last.titles.push(str(u.title));
          last.ids.push(str(u.id));
          last.end = at ?? last.end;
        } else bits.push({ kind: 'steps', seq, titles: [str(u.title)], ids: [str(u.id)], start: at, end: at });
        break;
      }
      case 'tool_update': {
        // A step that finishes later stretches the time of the bit it was counted in.
        const owner = [...bits].reverse().find((b) => b.kind === 'steps' && b.ids.includes(str(u.id)));
        if (owner?.kind === 'steps' && event.created_at) owner.end = event.created_at;
        break;
      }
      case 'draft_part': {
        const part = str(u.part);
        if (last?.kind === 'wrote') {
          if (!last.parts.includes(part)) last.parts.push(part);
        } else bits.push({ kind: 'wrote', seq, parts: [part] });
        break;
      }
      case 'composer_question':
        bits.push({
          kind: 'question',
          seq,
          id: str(u.id),
          question: str(u.question),
          options: strings(u.options),
          suggested: strOrNull(u.suggested),
          why: strOrNull(u.why),
          answered: false,
        });
        break;
      case 'lookup_plan':
        bits.push({ kind: 'plan', seq, id: str(u.id), items: strings(u.items), length: strOrNull(u.length), answered: false });
        break;
      case 'findings':
        bits.push({ kind: 'found', seq, id: str(u.id), items: findings(u.items), answered: false });
        break;
      case 'advice':
        bits.push({ kind: 'advice', seq, verdict: str(u.verdict), reason: str(u.reason) });
        break;
      case 'permission_request': {
        const options = Array.isArray(u.options)
          ? u.options.flatMap((o) => {
              const x = o as Record<string, unknown> | null;
              return x && typeof x.id === 'string' ? [{ id: x.id, name: str(x.name) || x.id, kind: str(x.kind) }] : [];
            })
          : [];
        bits.push({ kind: 'permission', seq, request_id: str(u.request_id), title: str(u.title), options, answered: false });
        break;
      }
      case 'permission_resolved':
        for (const bit of bits) if (bit.kind === 'permission' && bit.request_id === u.request_id) bit.answered = true;
        break;
      case 'error':
        bits.push({ kind: 'error', seq, message: str(u.message) });
        break;
    }
  }
  return bits;
}

export type Turn = { who: 'you'; bit: Extract<Bit, { kind: 'you' }> } | { who: 'agent'; seq: number; blocks: Bit[][] };

/** Consecutive agent bits make one turn; in a turn, each "say" after something else starts a block. */
export function turnsOf(bits: readonly Bit[]): Turn[] {
  const turns: Turn[] = [];
  for (const bit of bits) {
    if (bit.kind === 'you') {
      turns.push({ who: 'you', bit });
      continue;
    }
    let turn = turns[turns.length - 1];
    if (!turn || turn.who !== 'agent') {
      turn = { who: 'agent', seq: bit.seq, blocks: [[]] };
      turns.push(turn);
    }
    const block = turn.blocks[turn.blocks.length - 1];
    const before = block[block.length - 1];
    if (bit.kind === 'say' && before && before.kind !== 'say') turn.blocks.push([bit]);
    else block.push(bit);
  }
  return turns;
}

const READ_WORDS = /^(read|fetch|search|find|look|list|open|grep|glob|view)/i;

function duration(start: string | null, end: string | null): string {
  if (!start || !end) return '';
  const ms = Date.parse(end) - Date.parse(start);
  if (!Number.isFinite(ms) || ms <= 0) return '';
  // Anything measured reads at least a second: "0s" would say nothing happened.
  const s = Math.max(1, Math.round(ms / 1000));
  return s < 60 ? `, ${s}s` : `, ${Math.round(s / 60)} min`;
}

/** A steps bit's heading and count, and whether it starts folded. */
export function stepsLabel(bit: Extract<Bit, { kind: 'steps' }>): { heading: string; count: string; folded: boolean } {
  const reading = bit.titles.every((t) => READ_WORDS.test(t.trim()));
  const n = bit.titles.length;
  return { heading: `${reading ? 'Read first' : 'Worked'}${duration(bit.start, bit.end)}`, count: `${n} step${n === 1 ? '' : 's'}`, folded: n > 6 };
}

/** Every unanswered question; only the last one is shown, counted among them when there are two or more. */
export function openQuestion(bits: readonly Bit[]): { bit: Extract<Bit, { kind: 'question' }>; place: string | null } | null {
  const open = bits.filter((b): b is Extract<Bit, { kind: 'question' }> => b.kind === 'question' && !b.answered);
  if (open.length === 0) return null;
  return { bit: open[open.length - 1], place: open.length >= 2 ? `${open.length} of ${open.length}` : null };
}

/** A plan item that looks for what speaks against the idea is marked. */
export const againstItem = (item: string): boolean => /\b(not|against|wrong)\b/i.test(item);

/** The advice in words: "My advice: " and the verdict. */
export function adviceText(verdict: string): string {
  const v = verdict.toLowerCase();
  const word = v.includes('drop') ? 'drop it' : v.includes('not yet') ? 'not yet' : 'make it a project';
  return `My advice: ${word}`;
}

/** The parts written since the last prompt: the ones to highlight. */
export function partsSinceLastPrompt(events: readonly TalkEvent[]): Set<string> {
  const parts = new Set<string>();
  for (let i = events.length - 1; i >= 0; i--) {
    const u = events[i].update;
    if (u?.type === 'prompt') break;
    if (u?.type === 'draft_part' && typeof u.part === 'string') parts.add(u.part);
  }
  return parts;
}

export const countDraftParts = (events: readonly TalkEvent[]): number => events.filter((e) => e.update?.type === 'draft_part').length;

/** The words each composer button sends. */
export const SENDS = {
  skip: 'Skip this question for now.',
  lookLonger: 'Look longer, and more carefully.',
  lookNow: 'Look now.',
  notYet: 'Not yet. Let us keep composing.',
  drop: (text: string) => `Drop this finding: ${text}`,
  keep: (text: string) => `Keep this finding: ${text}`,
} as const;
