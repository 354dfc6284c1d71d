// Agents asked in a Discuss thread answer there as their owner's: the writer's own machine plays a
// thread turn through its runner while the thread shows the agent as answering, and the answer is
// posted as a message with `agent` set, quoting the question. Bots named in a message are only kept
// on it until bots can answer.
import { badRequest } from '../http/errors.ts';
import { firstName, person } from './auth.ts';
import type { StoreCore } from './core.ts';
import { machineOf, runnerLink } from './machines.ts';
import { MESSAGE_MAX, messageIn, threadsState, type AgentAsk, type MessageRecord, type ThreadRecord } from './threads-state.ts';
import { replyToThread, setAnswering } from './threads.ts';

/** How long an agent may take over an answer before the thread stops waiting for it. */
export const THREAD_TURN_WAIT_MS = 60_000;

/** The agents asked, each once: on the writer's own machines, agents they have, folders they share. */
export function checkAgentAsks(core: StoreCore, userId: string, asks: readonly AgentAsk[]): AgentAsk[] {
  const out = new Map<string, AgentAsk>();
  for (const ask of asks) {
    const machine = machineOf(core, ask.machine_id);
    if (!machine || machine.owner_id !== userId) throw badRequest('You can ask only the agents on your own machines.');
    const agent = machine.agents.find((a) => a.id === ask.agent);
    if (!agent) throw badRequest(`${machine.name} has no agent “${ask.agent}”.`);
    if (ask.folder !== '' && !machine.shares.includes(ask.folder)) throw badRequest(`${machine.name} does not share that folder.`);
    out.set(`${ask.machine_id} ${ask.agent}`, { machine_id: ask.machine_id, agent: ask.agent, folder: ask.folder });
  }
  return [...out.values()];
}

const current = (core: StoreCore, thread: ThreadRecord): ThreadRecord | undefined => {
  const now = threadsState(core).threads.get(thread.id);
  return now === thread ? now : undefined;
};

/** Starts the answers a new message asked of the writer's agents; each ends on its own. */
export function answerAsked(core: StoreCore, userId: string, thread: ThreadRecord, message: MessageRecord): Promise<void>[] {
  const link = runnerLink(core);
  const asker = firstName(person(core, userId));
  const one = async (ask: AgentAsk): Promise<void> => {
    const machine = machineOf(core, ask.machine_id);
    const agent = machine?.agents.find((a) => a.id === ask.agent);
    if (!link || !machine?.online || !agent) return;
    // Set at once, in the request that asked: readers re-reading on its message see it.
    const key = `${message.id} ${ask.machine_id} ${ask.agent}`;
    setAnswering(core, thread, [...thread.answering, { key, name: agent.name, agent: agent.id, bot: null, for_id: userId }]);
    let body: string | null = null;
    try {
      const reply = await link.request(
        machine.id,
        { type: 'thread_turn', agent: ask.agent, folder: ask.folder, question: message.body, asker, thread_title: thread.title },
        THREAD_TURN_WAIT_MS,
      );
      if (reply.ok === true && typeof reply.body === 'string' && reply.body.trim() !== '') body = reply.body.slice(0, MESSAGE_MAX);
    } catch {
      // Offline or silent: the thread stops waiting and nothing is posted.
    }
    const still = current(core, thread);
    if (!still) return;
    // Cleared before the answer is posted, so the answer's event finds it gone; without an answer, told.
    setAnswering(core, still, still.answering.filter((a) => a.key !== key), body === null);
    if (body === null) return;
    try {
      const quoted = messageIn(still, message.id) ? message.id : null;
      replyToThread(core, userId, still, { body, reply_to: quoted, mentions: [] }, undefined, { agent: { id: agent.id, name: agent.name } });
    } catch {
      // The project went read only meanwhile: still, the thread stops showing it as answering.
      setAnswering(core, still, still.answering, true);
    }
  };
  return message.agents.map((ask) => one(ask).catch((err: unknown) => core.onListenerError(err)));
}
