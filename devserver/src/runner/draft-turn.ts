// The scripted turn of a draft project's talk: the agent reads the idea, asks one thing at a time,
// plans a look around, reports what it found, and writes the draft's seven parts beside the talk.
// It changes no file. Each turn answers the person's last message and moves the talk one stage on.
import { nameFromIdea } from '../text/draft-name.ts';
import { chunks, pause, Stopped, type Update } from './turn.ts';

export interface DraftTurnInput {
  text: string;
  /** How far the talk got: 0 before the first turn. */
  stage: number;
  tag: string;
  agentName: string;
  /** Whether fetching pages waits for the owner's answer. */
  asksFirst: boolean;
  paceMs: number;
  signal: AbortSignal;
  send(update: Update): void;
  answer(requestId: string): Promise<string | null>;
}

type Source = { kind: 'you' | 'found' | 'agent'; name: string };
const line = (text: string, source: Source) => ({ text, source });
const YOU: Source = { kind: 'you', name: 'you' };
const AGENT: Source = { kind: 'agent', name: '' };

/** The messages the composer page sends for its buttons, each with what the talk does with it. */
export function readReply(text: string): { kind: 'skip' | 'look' | 'keep' | 'drop' | 'not_yet' | 'say'; rest: string } {
  const t = text.trim();
  if (/^skip this question/i.test(t)) return { kind: 'skip', rest: '' };
  if (/^look (now|longer)/i.test(t)) return { kind: 'look', rest: t };
  const kept = /^keep this finding:\s*(.*)$/is.exec(t);
  if (kept) return { kind: 'keep', rest: kept[1].trim() };
  const dropped = /^drop this finding:\s*(.*)$/is.exec(t);
  if (dropped) return { kind: 'drop', rest: dropped[1].trim() };
  if (/^not yet\b/i.test(t)) return { kind: 'not_yet', rest: '' };
  return { kind: 'say', rest: t };
}

/** The first sentence of the idea, as a goal: one line, at most 200 characters. */
export function goalFromIdea(idea: string): string {
  const first = (idea.trim().split(/\n\s*\n/)[0] ?? '').replace(/\s+/g, ' ').trim();
  const sentence = /^(.+?[.!?])(\s|$)/.exec(first)?.[1] ?? first;
  const cut = sentence.length > 200 ? `${sentence.slice(0, 199).replace(/\s+\S*$/, '')}…` : sentence;
  return cut ? cut[0].toUpperCase() + cut.slice(1) : cut;
}

/** Plays one turn; answers the stage the talk is at afterwards. */
export async function playDraftTurn(t: DraftTurnInput): Promise<number> {
  let calls = 0;
  const open = new Set<string>();
  const step = () => pause(t.paceMs, t.signal);
  const say = async (text: string) => {
    for (const piece of chunks(text)) {
      t.send({ type: 'agent_text', text: piece });
      await pause(Math.max(1, Math.round(t.paceMs / 4)), t.signal);
    }
  };
  const tool = async (title: string, kind: string, output: string) => {
    const id = `call-${t.tag}-${++calls}`;
    open.add(id);
    t.send({ type: 'tool_call', id, status: 'in_progress', kind, title, locations: [] });
    await step();
    open.delete(id);
    t.send({ type: 'tool_update', id, status: 'completed', output });
  };
  const part = (name: string, fields: Record<string, unknown>) => t.send({ type: 'draft_part', part: name, ...fields });
  const reply = readReply(t.text);
  const askSmallest = () =>
    t.send({
      type: 'composer_question',
      id: `q-${t.tag}-smallest`,
      question: 'What is the smallest version worth making?',
      options: ['One list you can add to and share', 'A read-only page of what exists', 'A weekly summary by mail'],
      suggested: 'One list you can add to and share',
      why: 'It is what the tools that last started with.',
    });

  try {
    if (t.stage === 0) {
      await tool('Read the idea', 'read', t.text.slice(0, 400));
      await tool('Search the workspace for projects like it', 'search', 'No project here does the same.');
      const name = nameFromIdea(t.text);
      part('name', { value: name });
      part('goal', { value: line(goalFromIdea(t.text), { kind: 'you', name: 'your idea' }) });
      await say(`I read the idea and looked at what the team already has: nothing here does the same. I put a first goal beside this, in your words, and called it ${name} for now.\n\nOne thing first.`);
      t.send({
        type: 'composer_question',
        id: `q-${t.tag}-who`,
        question: 'Who is it for, first of all?',
        options: ['Just me, to start with', 'A small team I work with', 'Anyone who finds it'],
        suggested: 'A small team I work with',
        why: 'A first group you can ask keeps the first version small.',
      });
      return 1;
    }

    if (reply.kind === 'keep') {
      part('open', { add: line(reply.rest || 'A finding you kept', { kind: 'found', name: 'found' }) });
      await say('Kept. It goes with what is still open, so the team sees it.');
      // A message answers the question that was open, so it is asked again.
      if (t.stage === 3) askSmallest();
      return t.stage;
    }
    if (reply.kind === 'drop') {
      await say('Dropped. It stays out of the draft.');
      if (t.stage === 3) askSmallest();
      return t.stage;
    }

    if (t.stage === 1) {
      if (reply.kind === 'say') part('audience', { value: line(reply.rest, YOU) });
      await say(reply.kind === 'skip' ? 'Fine, we can come back to who it is for.' : 'Good, that tells me whom to ask first.');
      await say(' Before I suggest a first version, I would like to look at what exists.');
      t.send({
        type: 'lookup_plan',
        id: `plan-${t.tag}`,
        items: ['Tools that already do this', 'What people say against tools like it', 'How small a first version can be'],
        length: 'about a minute',
      });
      return 2;
    }

    if (t.stage === 2) {
      const longer = /longer/i.test(reply.rest);
      let allowed = true;
      if (t.asksFirst) {
        const requestId = `ask-${t.tag}-web`;
        t.send({
          type: 'permission_request',
          request_id: requestId,
          tool_call_id: '',
          title: 'Fetch pages from the web',
          options: [
            { id: 'allow', name: 'Allow', kind: 'allow_once' },
            { id: 'reject', name: 'Keep to what you know', kind: 'reject_once' },
          ],
        });
        const chosen = await t.answer(requestId);
        allowed = chosen === 'allow';
      }
      if (allowed) {
        await tool('Search the web for tools like it', 'search', '3 tools found.');
        await tool(`Fetch ${longer ? 5 : 2} pages`, 'fetch', 'Read.');
        if (longer) await tool('Read what people say about them', 'read', 'Read.');
      }
      t.send({
        type: 'findings',
        id: `found-${t.tag}`,
        items: [
          {
            text: 'Most tools like it start with one shared list and add the rest later.',
            against: false,
            guess: !allowed,
            source: allowed ? 'A product round-up' : null,
            url: allowed ? 'https://example.org/round-up' : null,
          },
          {
            text: 'People give up on tools like this when adding an entry takes more than a minute.',
            against: true,
            guess: !allowed,
            source: allowed ? 'A forum thread' : null,
            url: allowed ? 'https://example.org/forum/thread' : null,
          },
          { text: 'A weekly summary may matter more than the live view.', against: false, guess: true, source: null, url: null },
        ],
      });
      part('not_doing', { value: [line('Accounts and sign-up in the first version', AGENT)] });
      part('open', { value: [line('Whether a weekly summary matters more than the live view', { kind: 'found', name: 'a guess' })] });
      await say(allowed ? 'Here is what I found. Keep what you agree with and drop the rest.' : 'I kept to what I know, so these are guesses. Keep what you agree with and drop the rest.');
      await say('\n\nNow the size of it.');
      askSmallest();
      return 3;
    }

    if (t.stage === 3) {
      if (reply.kind === 'say') part('smallest', { value: line(reply.rest, YOU) });
      part('decisions', {
        value: [line('Start with one shared list; the rest comes later', AGENT), line('Adding an entry takes less than a minute', { kind: 'found', name: 'A forum thread' })],
      });
      part('tasks', {
        value: [
          { title: 'Set up the repository and a first page', needs: [] },
          { title: 'Make the list: add, change and remove entries', needs: [1] },
          { title: 'Share the list with a link', needs: [2] },
          { title: 'Ask three people to try it', needs: [3] },
        ],
      });
      await say('That is enough to start. I wrote the decisions and four first tasks in order, each waiting for the one before.');
      t.send({ type: 'advice', verdict: 'make it a project', reason: 'The goal is clear, the first version is small, and the first tasks are in order.' });
      return 4;
    }

    // After the advice: anything said is one more thing still open.
    if (reply.kind === 'not_yet') {
      await say('Sure. What else should the draft know? Tell me, and I will put it where it belongs.');
      return t.stage;
    }
    if (reply.kind === 'say' && reply.rest) {
      part('open', { add: line(reply.rest.slice(0, 500), YOU) });
      await say('I added that to what is still open.');
    } else {
      await say('Noted.');
    }
    t.send({ type: 'advice', verdict: 'make it a project', reason: 'Nothing you added stands in the way of a first version.' });
    return t.stage;
  } catch (err) {
    if (err instanceof Stopped) for (const id of open) t.send({ type: 'tool_update', id, status: 'failed', output: 'Stopped before it finished.' });
    throw err;
  }
}
