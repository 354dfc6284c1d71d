// A long Discuss thread as the server answers it: people, Markdown, mentions, reactions and quotes.

export const BENCH_NOW = Date.parse('2026-12-18T12:00:00Z');
const START = BENCH_NOW - 30 * 86_400_000;

const people = [
  { id: 'u1', display_name: 'Maya Lindqvist' },
  { id: 'u2', display_name: 'Priya Raman' },
  { id: 'u3', display_name: 'Tomás Ferreira' },
  { id: 'me', display_name: 'Robin Hale' },
];

const bodies = [
  'Looks good to me.',
  'Can we **ship** this on Friday? The checkout change is in `src/cart/checkout.ts`.',
  '@Priya Raman what do you think about STO-4?',
  'A longer note:\n\n- the banner sits under the button\n- the button moves on small phones\n- we measured it on three devices',
  'See [the draft](https://example.org/draft) before the call.',
  'Agreed, and the receipt changes too.',
];

export function rawMessage(i: number): Record<string, unknown> {
  const author = people[i % people.length]!;
  const body = `${bodies[i % bodies.length]} (${i})`;
  return {
    id: `m${i}`,
    thread_id: 't1',
    seq: i + 1,
    author,
    agent: null,
    bot: null,
    body,
    mentions: body.includes('@Priya') ? [people[1]] : [],
    reactions: i % 7 === 0 ? [{ emoji: '👍', people: [people[(i + 1) % 4], people[(i + 2) % 4]] }] : [],
    reply_to: i % 11 === 5 ? { id: `m${i - 1}`, author: people[(i - 1) % 4], body: bodies[(i - 1) % bodies.length] } : null,
    edited_at: null,
    created_at: new Date(START + i * 60_000).toISOString(),
  };
}

export function rawThread(total: number): Record<string, unknown> & { messages: Record<string, unknown>[] } {
  const messages = Array.from({ length: total }, (_, i) => rawMessage(i));
  return {
    thread: { id: 't1', title: 'Release plan', created_at: messages[0]?.created_at, created_by: people[0], first_message: messages[0], message_count: total, participants: people, answered_by: [], task: null, resolved_at: null, decisions: 2, started_with_task: false },
    task: null,
    messages,
    task_history: [],
    decisions: [
      { id: 'd1', text: 'Ship on Friday.', made_by: people[0], created_at: new Date(START + 100 * 60_000 + 1).toISOString() },
      { id: 'd2', text: 'Keep the JPEGs.', made_by: people[1], created_at: new Date(START + 5000 * 60_000 + 1).toISOString() },
    ],
    answering: [],
    last_seq: total,
  };
}

/** The thread read again after one more message. */
export function withOneMore(raw: ReturnType<typeof rawThread>): ReturnType<typeof rawThread> {
  const i = raw.messages.length;
  return { ...raw, messages: [...raw.messages, rawMessage(i)], last_seq: i + 1 };
}
