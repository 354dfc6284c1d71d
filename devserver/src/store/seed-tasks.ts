// The demo's tasks. The older parts of the demo write task events straight into the log; here they
// become task records, and each of those events is given the record as it stood after it.
import { readFileSync } from 'node:fs';
import { person } from './auth.ts';
import { bugsDomain } from './bugs.ts';
import type { StoreCore } from './core.ts';
import { eventsOf, weavePastEvents } from './event-log.ts';
import { allProjects } from './projects.ts';
import { newId } from './secrets.ts';
import { allSessions, recordOf } from './sessions.ts';
import { LEASE_MS, taskView } from './tasks.ts';
import { createLabel, LABEL_COLORS } from './tasks-labels.ts';
import { taskNotesDomain } from './tasks-notes.ts';
import { insertTask, projectTasks, taskByNumber, type TaskRecord } from './tasks-state.ts';
import { openTaskThread, pastMessage, threadById } from './threads.ts';
import type { Project } from './types.ts';

const str = (v: unknown): string | null => (typeof v === 'string' ? v : null);

/**
 * Task records from the task events a seed wrote into each project's log; also for a data folder kept
 * from before tasks had records.
 */
export function adoptLoggedTasks(core: StoreCore): void {
  for (const project of allProjects(core)) {
    // A project whose tasks are records already keeps them as they are.
    if (projectTasks(core, project.id).length) continue;
    for (const event of eventsOf(core, project.id)) {
      if (!event.kind.startsWith('task.') || event.payload.task !== undefined) continue;
      const number = event.payload.number;
      if (typeof number !== 'number') continue;
      const kind = event.kind.slice('task.'.length);
      const at = event.created_at;
      const actor = event.actor?.id ?? null;
      let task = taskByNumber(core, project.id, number);
      if (!task) {
        const title = str(event.payload.title) ?? `Task ${number}`;
        task = {
          id: newId('tk'),
          project_id: project.id,
          number,
          title,
          description: '',
          kind: 'task',
          state: 'ready',
          holder_id: null,
          assignee_id: null,
          blocked_on_id: null,
          block_reason: null,
          lease_expires_at: null,
          needs: [],
          label_ids: [],
          due_on: null,
          outcome: null,
          thread_id: openTaskThread(core, project.id, title, number, actor, at).id,
          from_thread: null,
          file_ids: [],
          created_by_id: actor,
          created_at: at,
          updated_at: at,
        };
        insertTask(core, task);
      }
      const t: TaskRecord = task;
      if (kind === 'created') takeStoryFields(core, t, event.payload);
      if (Array.isArray(event.payload.needs)) t.needs = event.payload.needs.filter((n): n is number => typeof n === 'number').sort((a, b) => a - b);
      const needsMet = () => t.needs.every((n) => taskByNumber(core, project.id, n)?.state === 'completed');
      const free = () => {
        t.state = needsMet() ? 'ready' : 'waiting';
        t.holder_id = null;
        t.lease_expires_at = null;
      };
      const lease = () => new Date(Date.parse(at) + LEASE_MS).toISOString();
      switch (kind) {
        case 'created':
        case 'reopened':
        case 'released':
        case 'lease_expired':
          free();
          t.outcome = null;
          break;
        case 'claimed':
          t.state = 'claimed';
          t.holder_id = actor;
          t.lease_expires_at = lease();
          break;
        case 'renewed':
          t.lease_expires_at = lease();
          break;
        case 'blocked': {
          const on = str(event.payload.person_id) ?? str((event.payload.person as { id?: unknown } | undefined)?.id);
          t.state = 'blocked';
          t.blocked_on_id = on;
          t.block_reason = str(event.payload.reason) ?? str(event.payload.note);
          t.lease_expires_at = null;
          if (on) event.payload.person = person(core, on);
          if (t.block_reason) event.payload.note = t.block_reason;
          break;
        }
        case 'unblocked':
          t.blocked_on_id = null;
          t.block_reason = null;
          if (t.holder_id) {
            t.state = 'claimed';
            t.lease_expires_at = lease();
          } else free();
          break;
        case 'completed':
        case 'failed':
          t.state = kind;
          t.holder_id ??= actor;
          t.lease_expires_at = null;
          t.outcome = str(event.payload.note);
          break;
        case 'cancelled':
          t.state = 'cancelled';
          t.holder_id = null;
          t.lease_expires_at = null;
          break;
      }
      t.updated_at = at;
      event.payload.task = taskView(core, project, t);
    }
    settleSeeded(core, project.id);
  }
}

/** What a demo story's created event says beyond the number and title; taken off the payload once read. */
function takeStoryFields(core: StoreCore, t: TaskRecord, payload: Record<string, unknown>): void {
  const { description, assignee_id, label_ids, due_on, kind } = payload;
  if (typeof description === 'string') t.description = description;
  if (typeof assignee_id === 'string') {
    t.assignee_id = assignee_id;
    payload.person = person(core, assignee_id);
  }
  if (Array.isArray(label_ids)) t.label_ids = label_ids.filter((id): id is string => typeof id === 'string');
  if (typeof due_on === 'string') t.due_on = due_on;
  if (kind === 'bug') t.kind = 'bug';
  for (const field of ['description', 'assignee_id', 'label_ids', 'due_on', 'kind']) delete payload[field];
}

/** Waiting tasks whose needs were completed in the seed's story are ready now. */
function settleSeeded(core: StoreCore, projectId: string): void {
  const soon = new Date(core.nowMs() + LEASE_MS * 0.7).toISOString();
  for (const task of projectTasks(core, projectId)) {
    if (task.state === 'waiting' && task.needs.every((m) => taskByNumber(core, projectId, m)?.state === 'completed')) task.state = 'ready';
    // Claims in the story were renewed until now, as the people holding them keep working.
    if (task.state === 'claimed' && (task.lease_expires_at === null || Date.parse(task.lease_expires_at) <= core.nowMs())) task.lease_expires_at = soon;
  }
}

// The demo's story of tasks: every state, labels, due days, needs, comments, notes, sessions at work
// on some, and two bug reports, one with a real recording.

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

interface Cast {
  robin: string;
  maya: string;
  tomas: string;
  priya: string;
  jonas: string;
}

type Story = (kind: string, actor: string | null, payload: Record<string, unknown>, agoMs: number) => void;

/** A local calendar day some days from the store's today. */
function dayFrom(core: StoreCore, days: number): string {
  const d = new Date(core.nowMs() + days * DAY);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

function storyOf(core: StoreCore, project: Project): { say: Story; tell: () => void } {
  const events: { kind: string; actorId: string | null; payload: Record<string, unknown>; at: string }[] = [];
  const now = core.nowMs();
  return {
    say: (kind, actor, payload, agoMs) => events.push({ kind, actorId: actor, payload, at: new Date(now - agoMs).toISOString() }),
    tell: () => weavePastEvents(core, project.id, events),
  };
}

function labelsOf(core: StoreCore, project: Project, by: string, names: [string, number][], agoMs: number): Record<string, string> {
  const at = new Date(core.nowMs() - agoMs).toISOString();
  return Object.fromEntries(names.map(([name, color]) => [name, createLabel(core, by, project.id, name, LABEL_COLORS[color], at).id]));
}

/** The tasks of Storefront (from 10) and Billing (from 4) beyond what the older parts of the demo wrote. Runs before adoptLoggedTasks. */
export function seedTaskStory(core: StoreCore, cast: Cast, storefront: Project, billing: Project): void {
  const { robin, maya, tomas, priya, jonas } = cast;
  const due = (days: number) => dayFrom(core, days);

  const sto = labelsOf(core, storefront, robin, [['Checkout', 6], ['Performance', 2], ['Accessibility', 3], ['Marketing', 4], ['Bug', 5]], 13 * DAY);
  const { say: s, tell: tellSto } = storyOf(core, storefront);
  s('task.claimed', robin, { number: 2, title: 'Offer Apple Pay and Google Pay at checkout' }, 5 * HOUR);
  s('task.created', maya, { number: 10, title: 'Product pages are slow on phones', label_ids: [sto.Performance], due_on: due(3), description: 'Largest Contentful Paint is 4.8 s on a mid-range phone. Get it under 2.5 s.\n\n### What done looks like\n\n- [ ] Hero images are sized for the screen\n- [ ] Fonts do not block the first paint\n- [ ] Lighthouse mobile score above 80' }, 2 * DAY);
  s('task.claimed', tomas, { number: 10, title: 'Product pages are slow on phones' }, 50 * MINUTE);
  s('task.created', robin, { number: 11, title: 'Rework the checkout page', assignee_id: maya, label_ids: [sto.Checkout], due_on: due(6), description: 'One page: address and payment fold open in place, as decided.' }, 3 * DAY);
  s('task.claimed', maya, { number: 11, title: 'Rework the checkout page' }, 70 * MINUTE);
  s('task.created', priya, { number: 12, title: 'Make the product gallery work with the keyboard', label_ids: [sto.Accessibility], description: 'Arrow keys move between pictures, Escape closes the large view, focus stays visible.' }, 30 * HOUR);
  s('task.claimed', priya, { number: 12, title: 'Make the product gallery work with the keyboard' }, 3 * HOUR);
  s('task.created', maya, { number: 13, title: 'Gift cards at checkout', needs: [11], label_ids: [sto.Checkout], due_on: due(9) }, 2 * DAY + 3 * HOUR);
  s('task.created', tomas, { number: 14, title: 'Decide the return window for opened coffee', description: 'Gear has 30 days. Opened bags cannot be sold again.' }, 26 * HOUR);
  s('task.claimed', tomas, { number: 14, title: 'Decide the return window for opened coffee' }, 25 * HOUR);
  s('task.blocked', tomas, { number: 14, title: 'Decide the return window for opened coffee', person_id: robin, reason: '30 days like the gear, or 14 days for opened bags?' }, 5 * HOUR);
  s('task.created', robin, { number: 15, title: 'Newsletter sign-up in the footer', label_ids: [sto.Marketing], due_on: due(1) }, 20 * HOUR);
  s('task.created', maya, { number: 16, title: 'Translate product pages into German', assignee_id: priya, due_on: due(13) }, 9 * HOUR);
  s('task.created', jonas, { number: 17, title: 'Cart empties after signing in on Safari', kind: 'bug', label_ids: [sto.Bug, sto.Checkout], description: 'Three items in the cart, signed in, and the cart was empty.' }, 7 * HOUR);
  s('task.created', jonas, { number: 18, title: 'Coupon field accepts expired codes', kind: 'bug', label_ids: [sto.Bug] }, 4 * HOUR);
  s('task.created', robin, { number: 19, title: 'Banner carousel on the home page' }, 12 * DAY);
  s('task.cancelled', robin, { number: 19, title: 'Banner carousel on the home page' }, 6 * DAY);
  s('task.created', priya, { number: 20, title: 'Move product images to the new CDN', label_ids: [sto.Performance] }, 8 * DAY);
  s('task.claimed', priya, { number: 20, title: 'Move product images to the new CDN' }, 7 * DAY);
  s('task.failed', priya, { number: 20, title: 'Move product images to the new CDN', note: 'The CDN contract only starts in January.' }, 4 * DAY);
  s('task.created', maya, { number: 21, title: 'Store locator map', needs: [20] }, 6 * DAY);
  s('task.created', priya, { number: 22, title: 'Accessibility audit of the header', label_ids: [sto.Accessibility] }, 5 * DAY);
  s('task.claimed', priya, { number: 22, title: 'Accessibility audit of the header' }, 4 * DAY);
  s('task.completed', priya, { number: 22, title: 'Accessibility audit of the header', note: 'Skip link added, menu announced, contrast fixed on the search field.' }, 2 * DAY);
  s('task.created', tomas, { number: 23, title: 'Reviews widget loads before the page', label_ids: [sto.Performance], due_on: due(-2) }, 6 * DAY);
  tellSto();

  const bil = labelsOf(core, billing, maya, [['Ledger', 1], ['Tax', 6], ['Bug', 5]], 19 * DAY);
  const { say: b, tell: tellBil } = storyOf(core, billing);
  b('task.created', maya, { number: 4, title: 'Ledger export as CSV', label_ids: [bil.Ledger], due_on: due(5), description: 'One row per entry, amounts in cents with the currency beside them.' }, 3 * DAY);
  b('task.claimed', tomas, { number: 4, title: 'Ledger export as CSV' }, 40 * MINUTE);
  b('task.created', maya, { number: 5, title: 'VAT rates per country', label_ids: [bil.Tax], due_on: due(8) }, 2 * DAY);
  b('task.created', tomas, { number: 6, title: 'Retry refund webhooks that time out', label_ids: [bil.Ledger] }, 4 * DAY);
  b('task.claimed', maya, { number: 6, title: 'Retry refund webhooks that time out' }, 3 * DAY);
  b('task.completed', maya, { number: 6, title: 'Retry refund webhooks that time out', note: 'Three tries, a minute apart, then it shows in the failed list.' }, 26 * HOUR);
  b('task.created', maya, { number: 7, title: 'Invoice numbers skip after a failed payment', kind: 'bug', label_ids: [bil.Bug] }, 10 * HOUR);
  tellBil();
}

/** Comments, notes, bug reports and the sessions at work on tasks; runs after adoptLoggedTasks. */
export function seedTaskExtras(core: StoreCore, cast: Cast, storefront: Project): void {
  const { robin, maya, tomas, priya, jonas } = cast;
  const now = core.nowMs();
  const at = (agoMs: number) => new Date(now - agoMs).toISOString();
  const past: { kind: string; actorId: string | null; payload: Record<string, unknown>; at: string }[] = [];

  const comment = (number: number, author: string, body: string, agoMs: number) => {
    const task = taskByNumber(core, storefront.id, number);
    const thread = task && threadById(core, storefront.id, task.thread_id);
    if (!thread) return;
    past.push(pastMessage(core, thread, { author_id: author, body, at: at(agoMs) }).event);
  };
  comment(10, maya, 'The hero picture alone is 1.2 MB on the product page.', 45 * HOUR);
  comment(10, tomas, 'I will start with the picture sizes, then the fonts.', 48 * MINUTE);
  comment(14, tomas, 'Opened bags cannot be sold again, so I would say 14 days for coffee.', 5 * HOUR);
  comment(17, robin, 'Same on Safari 17 here. Chrome keeps the cart.', 6 * HOUR);
  comment(17, jonas, 'The recording is the last half minute of my test.', 6 * HOUR - 10 * MINUTE);
  comment(23, priya, 'It blocks the page for about 600 ms on my phone.', 3 * DAY);

  const noteTask = taskByNumber(core, storefront.id, 10);
  if (noteTask) {
    const note = { id: newId('nt'), project_id: storefront.id, task_number: 10, author_id: tomas, text: 'Lighthouse before the work: 41 on mobile, 88 on desktop.', files: [], created_at: at(35 * MINUTE) };
    core.state(taskNotesDomain).notes.set(note.id, note);
    past.push({ kind: 'task.note_added', actorId: tomas, payload: { task: taskView(core, storefront, noteTask), note_id: note.id }, at: note.created_at });
  }

  // The sessions of the demo that work on tasks now carry them.
  const sessionOn: [string, number][] = [
    ['Product pages are slow on phones', 10],
    ['Rework the checkout page', 11],
    ['Make the product gallery work with the keyboard', 12],
  ];
  for (const session of allSessions(core)) {
    const record = recordOf(session);
    const match = sessionOn.find(([title]) => session.project_id === storefront.id && record.title === title);
    const task = match && taskByNumber(core, storefront.id, match[1]);
    if (task) session.record = { ...session.record, task: { number: task.number, key: `${storefront.key}-${task.number}`, title: task.title } };
  }

  const bugs = core.state(bugsDomain).reports;
  const recording = readDemoRecording();
  bugs.set(`${storefront.id}:17`, {
    project_id: storefront.id,
    task_number: 17,
    page_url: 'https://shop.northwind.test/cart',
    browser: 'Safari 17.2, macOS 14.2, 1512x982',
    what_happened: 'Three items in the cart, signed in, and the cart was empty.',
    steps: [
      { at: 0, kind: 'open', what: 'https://shop.northwind.test/' },
      { at: 21.4, kind: 'click', what: 'Add to cart: Ethiopia Guji 250 g' },
      { at: 33.0, kind: 'click', what: 'Add to cart: Kenya AA 250 g' },
      { at: 41.8, kind: 'click', what: 'Add to cart: Paper filters x100' },
      { at: 60.2, kind: 'open', what: 'https://shop.northwind.test/cart' },
      { at: 64.5, kind: 'click', what: 'Sign in' },
      { at: 66.1, kind: 'type', what: 'Email: jonas@northwind.test' },
      { at: 67.3, kind: 'type', what: 'Password: ********' },
      { at: 67.9, kind: 'key', what: 'Enter' },
      { at: 69.0, kind: 'note', what: 'The cart is empty now' },
    ],
    console: [
      { at: 1.2, level: 'log', text: 'cart: restored 0 items from storage' },
      { at: 68.4, level: 'warning', text: 'cart: guest cart token ******** has no owner' },
      { at: 68.6, level: 'error', text: 'TypeError: Cannot read properties of null (reading "items") at mergeCarts (cart.ts:88)' },
    ],
    network: [
      { at: 21.5, method: 'POST', url: 'https://shop.northwind.test/api/cart/items', status: 201, ms: 74, failed: false, sent: null, came_back: null },
      { at: 67.9, method: 'POST', url: 'https://shop.northwind.test/api/session', status: 200, ms: 212, failed: false, sent: null, came_back: null },
      { at: 68.3, method: 'POST', url: 'https://shop.northwind.test/api/cart/merge', status: 500, ms: 96, failed: true, sent: '{"guest_token":"********"}', came_back: '{"error":"cart not found"}' },
      { at: 68.6, method: 'POST', url: 'https://shop.northwind.test/api/cart/merge', status: 500, ms: 88, failed: true, sent: '{"guest_token":"********"}', came_back: '{"error":"cart not found"}' },
      { at: 68.9, method: 'GET', url: 'https://cdn.northwind.test/fonts/inter.woff2', status: null, ms: null, failed: true, sent: null, came_back: null },
    ],
    masked: 3,
    recording,
    recording_seconds: recording ? 6 : null,
    total_seconds: 70,
    reported_by: jonas,
    created_at: at(7 * HOUR),
    while_task: 11,
  });
  bugs.set(`${storefront.id}:18`, {
    project_id: storefront.id,
    task_number: 18,
    page_url: 'https://shop.northwind.test/checkout',
    browser: 'Firefox 133, Windows 11, 1920x1080',
    what_happened: 'WINTER23 ended in March and still took 10% off.',
    steps: [
      { at: 0, kind: 'open', what: 'https://shop.northwind.test/checkout' },
      { at: 4.2, kind: 'type', what: 'Coupon: WINTER23' },
      { at: 5.0, kind: 'click', what: 'Apply' },
    ],
    console: [],
    network: [{ at: 5.1, method: 'POST', url: 'https://shop.northwind.test/api/coupons/check', status: 200, ms: 41, failed: false, sent: null, came_back: null }],
    masked: 0,
    recording: null,
    recording_seconds: null,
    total_seconds: 8,
    reported_by: jonas,
    created_at: at(4 * HOUR),
    while_task: null,
  });
  weavePastEvents(core, storefront.id, past);
  void priya;
}

/** The demo's short screen recording of the cart bug (made once in Chromium from a canvas, kept in the repository). */
function readDemoRecording(): Uint8Array | null {
  try {
    return new Uint8Array(readFileSync(new URL('../../seed-assets/cart-empties.webm', import.meta.url)));
  } catch {
    return null;
  }
}
