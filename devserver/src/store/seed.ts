import { seedSecrets } from './seed-secrets.ts';
import { createUser, person as personOf } from './auth.ts';
import type { StoreCore } from './core.ts';
import { addConversation } from './conversations.ts';
import { appendEvent, eventsOf } from './event-log.ts';
import { addProjectMember, createProject, setProjectStatus } from './projects.ts';
import { hashPasswordSync } from './secrets.ts';
import { seedAsksAndReports } from './seed-asks-reports.ts';
import { seedDirect } from './seed-direct.ts';
import { seedCanvas } from './seed-canvas.ts';
import { seedDrafts } from './seed-drafts.ts';
import { seedInbox } from './seed-inbox.ts';
import { seedMoreProjects } from './seed-projects.ts';
import { seedPresence } from './seed-people.ts';
import { seedPulls } from './seed-pulls.ts';
import { seedReview } from './seed-review.ts';
import { seedHooks } from './seed-hooks.ts';
import { seedRecord } from './seed-record.ts';
import { seedSessions } from './seed-sessions.ts';
import { adoptLoggedTasks, seedTaskExtras, seedTaskStory } from './seed-tasks.ts';
import { seedThreads, settleThreads } from './seed-threads.ts';
import { addMember, createWorkspace, membersOf } from './workspaces.ts';

export const DEMO_EMAIL = 'demo@dovrel.test';
export const DEFAULT_DEMO_PASSWORD = 'dore-demo-2026';

/**
 * `demo` is the whole living workspace and a second one; `team` is Northwind's people and first three
 * projects, without sessions, machines or the rest.
 */
export type SeedName = 'empty' | 'team' | 'demo';
export const SEED_NAMES: readonly SeedName[] = ['empty', 'team', 'demo'];

/** The demo password: a setting, so no password is built in. */
export function demoPassword(env: NodeJS.ProcessEnv = process.env): string {
  return env.DOVREL_DEMO_PASSWORD || DEFAULT_DEMO_PASSWORD;
}

const HOUR = 3600_000;
const DAY = 24 * HOUR;

/** Hashing is slow on purpose; a reset reuses the hash made for the same password. */
const hashCache = new Map<string, string>();
function cachedHash(password: string): string {
  let hash = hashCache.get(password);
  if (!hash) {
    hash = hashPasswordSync(password);
    hashCache.set(password, hash);
  }
  return hash;
}

export function seedFor(name: SeedName, password = demoPassword()): (store: StoreCore) => void {
  if (name === 'empty') return () => {};
  return (store) => seedDemo(store, password, name === 'demo');
}

/**
 * Northwind Labs: five people, three projects with goals and a couple of weeks of history, and agent
 * sessions in every state, so the first screen has something to show. Times are relative to now.
 */
export function seedDemo(store: StoreCore, password: string, withSessions = true): void {
  const now = store.nowMs();
  const ago = (ms: number) => new Date(now - ms).toISOString();
  const hash = cachedHash(password);
  const person = (email: string, display_name: string) =>
    createUser(store, { email, display_name, password_hash: hash, email_confirmed: true });

  const robin = person(DEMO_EMAIL, 'Robin Hale');
  const maya = person('maya@dovrel.test', 'Maya Lindqvist');
  const tomas = person('tomas@dovrel.test', 'Tomás Ferreira');
  const priya = person('priya@dovrel.test', 'Priya Raman');
  const jonas = person('jonas@dovrel.test', 'Jonas Weber');

  const northwind = createWorkspace(store, robin.id, 'Northwind Labs');
  addMember(store, northwind.id, maya.id, 'admin');
  addMember(store, northwind.id, tomas.id, 'member');
  addMember(store, northwind.id, priya.id, 'member');
  addMember(store, northwind.id, jonas.id, 'guest');
  const joined = (days: number) => ago(days * DAY);
  for (const m of membersOf(store, northwind.id)) m.joined_at = joined(m.user_id === robin.id ? 30 : 28);

  // Storefront: the busiest project, open to the workspace, with the guest added.
  const storefront = createProject(
    store,
    robin.id,
    northwind.id,
    {
      name: 'Storefront',
      key: 'STO',
      color: '#3e63dd',
      goal: 'The web shop for Northwind’s coffee and brewing gear: fast on phones, accessible, and a checkout that takes under a minute.',
      repository: null,
      open_to_workspace: true,
    },
    ago(14 * DAY),
  );
  addProjectMember(store, storefront.id, jonas.id, 'member', robin.id);
  const s = (kind: string, actor: string, payload: Record<string, unknown>, at: number) =>
    appendEvent(store, storefront.id, kind, actor, payload, ago(at));
  s('project.person_added', robin.id, { person: personOf(store, jonas.id), role: 'member' }, 13 * DAY);
  s('task.created', maya.id, { number: 1, title: 'Cart drawer loses items after signing in' }, 12 * DAY);
  s('task.claimed', tomas.id, { number: 1, title: 'Cart drawer loses items after signing in' }, 12 * DAY - 2 * HOUR);
  s('thread.started', maya.id, { thread_id: 't_checkout', title: 'Checkout: one page or three steps?' }, 11 * DAY);
  s('thread.replied', priya.id, { thread_id: 't_checkout', title: 'Checkout: one page or three steps?' }, 11 * DAY - 3 * HOUR);
  s('decision.recorded', robin.id, { text: 'Checkout stays on one page; address and payment fold open in place.' }, 10 * DAY);
  s('task.completed', tomas.id, { number: 1, title: 'Cart drawer loses items after signing in' }, 9 * DAY);
  s('task.created', robin.id, { number: 2, title: 'Offer Apple Pay and Google Pay at checkout' }, 6 * DAY);
  s('task.created', priya.id, { number: 3, title: 'Lazy-load product gallery images' }, 5 * DAY);
  s('task.claimed', priya.id, { number: 3, title: 'Lazy-load product gallery images' }, 5 * DAY - HOUR);
  s('reference.shared', jonas.id, { reference_id: 'r_lcp', title: 'Largest Contentful Paint on product pages' }, 4 * DAY);
  s('report.posted', priya.id, { report_id: 'rep_gallery', title: 'Gallery images load on demand', task_number: 3 }, 2 * DAY);
  s('task.completed', priya.id, { number: 3, title: 'Lazy-load product gallery images' }, 2 * DAY - HOUR);
  s('task.created', maya.id, { number: 4, title: 'Search shows sold-out items first' }, 20 * HOUR);
  s('task.claimed', robin.id, { number: 4, title: 'Search shows sold-out items first' }, 3 * HOUR);

  // Billing Service: Maya's, open to the workspace.
  const billing = createProject(
    store,
    maya.id,
    northwind.id,
    {
      name: 'Billing Service',
      key: 'BIL',
      color: '#ff6a3d',
      goal: 'Invoices, subscriptions and refunds for the shop and the wholesale accounts, in one service with a ledger anyone can audit.',
      repository: null,
      open_to_workspace: true,
    },
    ago(21 * DAY),
  );
  const b = (kind: string, actor: string, payload: Record<string, unknown>, at: number) =>
    appendEvent(store, billing.id, kind, actor, payload, ago(at));
  b('decision.recorded', maya.id, { text: 'Amounts are kept in cents, as integers, with the currency beside them.' }, 20 * DAY);
  b('task.created', maya.id, { number: 1, title: 'Move invoice PDFs to the new template' }, 18 * DAY);
  b('task.claimed', tomas.id, { number: 1, title: 'Move invoice PDFs to the new template' }, 17 * DAY);
  b('task.completed', tomas.id, { number: 1, title: 'Move invoice PDFs to the new template' }, 15 * DAY);
  b('task.created', maya.id, { number: 2, title: 'Partial refunds for bundles' }, 8 * DAY);
  b('task.created', tomas.id, { number: 3, title: 'Dunning emails for failed card renewals', needs: [2] }, 7 * DAY);
  b('thread.started', tomas.id, { thread_id: 't_tax', title: 'VAT on wholesale invoices across borders' }, 3 * DAY);

  // Roastery app: closed to the people added, and paused.
  const mobile = createProject(
    store,
    robin.id,
    northwind.id,
    {
      name: 'Roastery Partner App',
      key: 'RPA',
      color: '#10b39e',
      goal: 'A phone app for café partners to reorder beans and follow their deliveries.',
      repository: null,
      open_to_workspace: false,
    },
    ago(9 * DAY),
  );
  addProjectMember(store, mobile.id, priya.id, 'member', robin.id);
  const m = (kind: string, actor: string, payload: Record<string, unknown>, at: number) =>
    appendEvent(store, mobile.id, kind, actor, payload, ago(at));
  m('project.person_added', robin.id, { person: personOf(store, priya.id), role: 'member' }, 9 * DAY - HOUR);
  m('task.created', priya.id, { number: 1, title: 'Sketch the reorder flow' }, 8 * DAY);
  m('task.completed', priya.id, { number: 1, title: 'Sketch the reorder flow' }, 6 * DAY);
  setProjectStatus(store, robin.id, mobile.id, 'paused');
  const paused = eventsOf(store, mobile.id).at(-1)!;
  paused.created_at = ago(3 * DAY);
  mobile.status_changed_at = paused.created_at;

  addConversation(store, northwind.id, [robin.id, maya.id]);
  addConversation(store, northwind.id, [robin.id, tomas.id]);

  if (!withSessions) {
    adoptLoggedTasks(store);
    seedAsksAndReports(store);
    return seedRecord(store, false);
  }
  const machines = seedSessions(store, { robin, maya, tomas, priya }, storefront, billing);
  seedDrafts(store, robin.id, northwind.id, ago(2 * DAY));
  seedMoreProjects(store, { robin, maya, tomas, priya, jonas, northwindId: northwind.id, storefront, billing, passwordHash: hash }, machines);
  seedPresence(store, { maya: maya.id, tomas: tomas.id, priya: priya.id, jonas: jonas.id });
  // Weaves its past into the logs, so it comes before the seeds that keep seqs.
  seedRecord(store);
  const cast = { robin: robin.id, maya: maya.id, tomas: tomas.id, priya: priya.id, jonas: jonas.id };
  seedTaskStory(store, cast, storefront, billing);
  adoptLoggedTasks(store);
  seedTaskExtras(store, cast, storefront);
  seedThreads(store, cast, storefront, billing);
  seedDirect(store, northwind.id, cast, storefront);
  seedInbox(store, { robin, maya, tomas, machines, storefront, billing });
  seedAsksAndReports(store);
  seedReview(store, { robin: robin.id, maya: maya.id });
  seedPulls(store, 'maya@dovrel.test');
  seedHooks(store, robin.id);
  seedSecrets(store, ago);
  seedCanvas(store, cast, northwind.id);
  // Last: seeds that weave past events renumber the logs, and messages and read marks keep seqs.
  settleThreads(store, robin.id, storefront, billing);
}
