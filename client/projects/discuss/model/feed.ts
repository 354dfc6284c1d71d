// The open thread's feed: the first message, decisions where they were saved, replies and the task's
// events in order, and who is answering now.
import type { Message } from '../../messages/index.ts';
import type { Decision, TaskEvent, ThreadDetail } from './thread.ts';

export type FeedItem =
  | { kind: 'message'; key: string; message: Message; first: boolean }
  | { kind: 'decision'; key: string; decision: Decision }
  | { kind: 'event'; key: string; event: TaskEvent };

const time = (at: string) => {
  const t = Date.parse(at);
  return Number.isNaN(t) ? 0 : t;
};

// Items and times are kept per message object: a thread read again keeps its unchanged messages, and
// with them their items, so the feed's rows stay the same objects and are not drawn again.
const items = new WeakMap<Message, { first: FeedItem | null; reply: FeedItem | null; at: number }>();

function cached(m: Message) {
  let c = items.get(m);
  if (!c) {
    c = { first: null, reply: null, at: time(m.created_at) };
    items.set(m, c);
  }
  return c;
}

function messageItem(m: Message, first: boolean): FeedItem {
  const c = cached(m);
  if (first) return (c.first ??= { kind: 'message', key: `m:${m.id}`, message: m, first: true });
  return (c.reply ??= { kind: 'message', key: `m:${m.id}`, message: m, first: false });
}

export function threadFeed(detail: Pick<ThreadDetail, 'messages' | 'task_history' | 'decisions'>): FeedItem[] {
  const [first, ...replies] = detail.messages;
  const flow: FeedItem[] = [
    ...replies.map((m) => messageItem(m, false)),
    ...detail.task_history.filter((e) => e.kind !== 'task.renewed').map((e): FeedItem => ({ kind: 'event', key: `e:${e.seq}`, event: e })),
  ];
  // Usually in order already; sort only when not.
  if (flow.some((item, i) => i > 0 && seqOf(flow[i - 1]!) > seqOf(item))) flow.sort((a, b) => seqOf(a) - seqOf(b));
  const out: FeedItem[] = first ? [messageItem(first, true)] : [];
  out.push(...flow);
  // Each decision goes after the last message written at or before it; earlier ones after the first.
  const decisions = [...detail.decisions].sort((a, b) => time(a.created_at) - time(b.created_at));
  for (const d of decisions) {
    const when = time(d.created_at);
    let at = first ? 0 : -1;
    out.forEach((item, i) => {
      if (item.kind === 'message' && cached(item.message).at <= when) at = i;
    });
    // Decisions already placed after that message stay before this later one.
    let place = at + 1;
    while (place < out.length && out[place]?.kind === 'decision') place += 1;
    out.splice(place, 0, { kind: 'decision', key: `d:${d.id}`, decision: d });
  }
  return out;
}

function seqOf(item: FeedItem): number {
  return item.kind === 'message' ? item.message.seq : item.kind === 'event' ? item.event.seq : 0;
}

/** "<a> is answering", "<a> and <b> are answering", "<a> and <n> others are answering"; null when nobody. */
export function answeringText(names: readonly string[]): string | null {
  const distinct = [...new Set(names.filter(Boolean))];
  if (distinct.length === 0) return null;
  if (distinct.length === 1) return `${distinct[0]} is answering`;
  if (distinct.length === 2) return `${distinct[0]} and ${distinct[1]} are answering`;
  return `${distinct[0]} and ${distinct.length - 1} others are answering`;
}

/** "1 reply" or "<n> replies". */
export function repliesText(messages: number): string {
  const n = Math.max(0, messages - 1);
  return n === 1 ? '1 reply' : `${n} replies`;
}

/** "1 decision" or "<n> decisions"; null with none. */
export function decisionCount(n: number): string | null {
  return n <= 0 ? null : n === 1 ? '1 decision' : `${n} decisions`;
}
