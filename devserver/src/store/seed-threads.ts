// The demo's Discuss: per project a few days of threads with replies, reactions, an agent's answer,
// a resolved thread and one made a task, mentions of the demo person in every state, and read marks
// that leave the demo person something new. Runs last: it weaves its messages into the logs.
import { person } from './auth.ts';
import type { StoreCore } from './core.ts';
import { eventsOf, lastSeq, weavePastEvents } from './event-log.ts';
import { setMention } from './mentions.ts';
import { createTask } from './tasks.ts';
import { discussThreads, projectThreads } from './threads-state.ts';
import {
  linkThreadToTask,
  markReadUpTo,
  pastMessage,
  pastThread,
  resolvePast,
  syncMessageSeqs,
  type PastEvent,
  type PastMessage,
  type ThreadRecord,
} from './threads.ts';
import { allProjects, projectPeople } from './projects.ts';
import type { Project } from './types.ts';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

interface Cast {
  robin: string;
  maya: string;
  tomas: string;
  priya: string;
}

type Line = Omit<PastMessage, 'at'> & { ago: number };

export function seedThreads(core: StoreCore, cast: Cast, storefront: Project, billing: Project): void {
  const now = core.nowMs();
  const at = (ago: number) => new Date(now - ago).toISOString();
  const { robin, maya, tomas, priya } = cast;
  const at_ = (name: string) => `@${person(core, name).display_name}`;

  const writer = (project: Project, past: PastEvent[]) => (starter: Line, replies: Line[] = []): ThreadRecord => {
    const thread = pastThread(core, project.id, '', starter.author_id ?? robin, at(starter.ago));
    past.push(pastMessage(core, thread, { ...starter, at: at(starter.ago) }, 'thread.started').event);
    for (const r of replies) past.push(pastMessage(core, thread, { ...r, at: at(r.ago) }).event);
    return thread;
  };

  // Storefront: the busiest.
  const s: PastEvent[] = [];
  const write = writer(storefront, s);
  write({ author_id: maya, body: 'Morning all. The spring menu photos are in the shared folder; pick your favourites by Thursday.', ago: 3 * DAY + 2 * HOUR, reactions: [{ emoji: '👍', people: [tomas, priya] }, { emoji: '🎉', people: [robin] }] }, [
    { author_id: priya, body: 'The one with the oat latte is lovely.', ago: 3 * DAY + HOUR },
  ]);
  const checkout = write({ author_id: tomas, body: `${at_(robin)} the checkout button sits under the cookie banner on small phones. Should we move the banner to the top?`, mentions: [robin], ago: 2 * DAY + 5 * HOUR }, [
    { author_id: maya, body: 'Top is fine by me, as long as it does not push the prices down.', ago: 2 * DAY + 4 * HOUR },
    { author_id: robin, body: 'Top it is. Tomás, can you take it?', ago: 2 * DAY + 3 * HOUR, reactions: [{ emoji: '✅', people: [tomas] }] },
    { author_id: tomas, body: 'Done, it is on the branch.', ago: 2 * DAY, reactions: [{ emoji: '🚀', people: [maya, robin] }] },
  ]);
  s.push(resolvePast(core, checkout, robin, at(DAY + 20 * HOUR)));
  const stock = write({ author_id: priya, body: 'Out-of-stock items still show "Add to cart". People add them and only learn at checkout.', ago: DAY + 6 * HOUR }, [
    { author_id: maya, body: 'That costs us orders. Let us make it a task.', ago: DAY + 5 * HOUR },
  ]);
  const gift = write({ author_id: maya, body: `Gift cards: ${at_(robin)} do we sell them online this year or only in the shops?`, mentions: [robin], ago: 20 * HOUR }, [
    { author_id: priya, body: 'Online would need the payment change first.', ago: 18 * HOUR },
    { author_id: maya, body: 'Claude looked at the payment code for me.', ago: 17 * HOUR },
    {
      author_id: maya,
      agent: { id: 'claude-code', name: 'Claude Code' },
      body: 'The payment flow takes a fixed list of products today (`src/cart/products.ts`). Gift cards need an amount the buyer picks, so the cart and the receipt both change; about a day of work.',
      ago: 17 * HOUR - 5 * MINUTE,
    },
  ]);
  const photos = write({ author_id: tomas, body: `The product photos load slowly on the menu page. ${at_(robin)} ${at_(priya)} any objection to WebP?`, mentions: [robin, priya], ago: 4 * HOUR }, [
    { author_id: priya, body: 'None, go ahead.', ago: 3 * HOUR, reactions: [{ emoji: '👍', people: [tomas] }] },
    { author_id: maya, body: 'Keep the JPEGs for the newsletter though.', ago: 2 * HOUR },
  ]);
  write({ author_id: priya, body: 'Who is around on Friday for the tasting? I can bring the new beans.', ago: 40 * MINUTE, reactions: [{ emoji: '❤️', people: [maya] }] });
  weavePastEvents(core, storefront.id, s);

  // Billing.
  const b: PastEvent[] = [];
  const writeB = writer(billing, b);
  writeB({ author_id: robin, body: 'Invoices now go out on the first working day of the month.', ago: 4 * DAY }, [
    { author_id: maya, body: 'Thanks, I will tell the wholesale customers.', ago: 4 * DAY - HOUR, reactions: [{ emoji: '🙏', people: [robin] }] },
  ]);
  const vat = writeB({ author_id: maya, body: `${at_(robin)} the VAT line rounds each item instead of the total. Accountant noticed.`, mentions: [robin], ago: 2 * DAY }, [
    { author_id: robin, body: 'Right, it should round once at the end.', ago: 2 * DAY - HOUR },
  ]);
  writeB({ author_id: priya, body: 'Can we show the due date in bold on the PDF?', ago: 5 * HOUR }, [
    { author_id: tomas, body: 'Easy one, I will add it to the template.', ago: 4 * HOUR },
  ]);
  weavePastEvents(core, billing.id, b);

  // Threads made into tasks: the task keeps the thread as its conversation.
  const makeTask = (project: Project, thread: ThreadRecord, by: string, title: string, ago: number) => {
    const task = createTask(
      core,
      by,
      project,
      { title, description: thread.messages[0]?.body ?? null, assignee_id: null, needs: [], labels: [], due_on: null, kind: 'task', files: [], from_thread: thread.id, thread_id: thread.id, told: { thread_id: thread.id, keep_thread: true } },
      at(ago),
    );
    linkThreadToTask(core, thread, task.number);
  };
  makeTask(storefront, stock, maya, 'Hide "Add to cart" for items out of stock', DAY + 5 * HOUR - MINUTE);
  makeTask(billing, vat, robin, 'Round VAT once per invoice', 2 * DAY - 2 * HOUR);
  // Creating appends in the present; weaving again puts those events back in time order.
  weavePastEvents(core, storefront.id, []);
  weavePastEvents(core, billing.id, []);

  // The gift card mention was opened in the inbox; the other open ones are new.
  setMention(core, robin, storefront.id, gift.messages[0].id, 'read');
  photosThread.set(core, photos.id);
}

/** The demo's photo thread, whose replies stay new to the demo person. */
const photosThread = new WeakMap<StoreCore, string>();

/**
 * After every seed: weaving past events renumbers a log, so messages take their seqs here, and the
 * read marks are set from them. Everyone has read everything, except the demo person: the newest
 * thread is new to them, and so are the replies in the photo thread.
 */
export function settleThreads(core: StoreCore, robin: string, storefront: Project, billing: Project): void {
  for (const project of allProjects(core)) syncMessageSeqs(core, project.id, eventsOf(core, project.id));
  for (const project of [storefront, billing]) {
    for (const userId of projectPeople(core, project)) {
      for (const thread of projectThreads(core, project.id)) markReadUpTo(core, userId, thread, lastSeq(core, project.id));
    }
  }
  const newest = discussThreads(core, storefront.id).sort((x, y) => Date.parse(y.created_at) - Date.parse(x.created_at))[0];
  if (newest) markReadUpTo(core, robin, newest, newest.messages[0].seq - 1);
  const photos = projectThreads(core, storefront.id).find((t) => t.id === photosThread.get(core));
  if (photos) markReadUpTo(core, robin, photos, photos.messages[0].seq);
}
