// Wire shapes of messages, shared by Discuss, task conversations and mentions.
import { person } from './auth.ts';
import type { StoreCore } from './core.ts';
import { machineOf } from './machines.ts';
import { messageIn, type MessageRecord, type ThreadRecord } from './threads-state.ts';

export function messageView(core: StoreCore, m: MessageRecord, thread: ThreadRecord) {
  let replyTo: { id: string; author: ReturnType<typeof person> | null; body: string | null } | null = null;
  if (m.reply_to !== null) {
    const quoted = messageIn(thread, m.reply_to);
    // A quoted message that was deleted keeps its place with nothing in it.
    replyTo = quoted
      ? { id: quoted.id, author: quoted.author_id === null ? null : person(core, quoted.author_id), body: quoted.body }
      : { id: m.reply_to, author: null, body: null };
  }
  return {
    id: m.id,
    thread_id: m.thread_id,
    seq: m.seq,
    author: m.author_id === null ? null : person(core, m.author_id),
    agent: m.agent,
    agent_name: m.agent_name,
    bot: m.bot,
    body: m.body,
    mentions: m.mentions.map((id) => person(core, id)),
    bots: [...m.bots],
    // Asked agents carry their names, so a body's "@<name>" can be shown as the agent.
    agents: m.agents.map((a) => ({ ...a, name: machineOf(core, a.machine_id)?.agents.find((x) => x.id === a.agent)?.name ?? a.agent })),
    reactions: m.reactions.map((r) => ({ emoji: r.emoji, people: r.people.map((id) => person(core, id)) })),
    reply_to: replyTo,
    edited_at: m.edited_at,
    created_at: m.created_at,
  };
}

export type MessageView = ReturnType<typeof messageView>;
