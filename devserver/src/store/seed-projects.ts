// The rest of the demo: projects in every status (one finished, one archived, one personal), folders
// on the demo machines, a second workspace the demo account was added to, and open invites, so the
// project list, switcher and Home have something in each of their states.
import { createUser, person } from './auth.ts';
import type { StoreCore } from './core.ts';
import { appendEvent, eventsOf, weavePastEvents } from './event-log.ts';
import type { MachineRecord } from './machines.ts';
import { createInvite } from './people.ts';
import { addProjectMember, createProject, projectRole, setProjectStatus, updateProject } from './projects.ts';
import type { Project, User } from './types.ts';
import { addMember, createWorkspace, membership } from './workspaces.ts';

const HOUR = 3600_000;
const DAY = 24 * HOUR;

export interface DemoCast {
  robin: User;
  maya: User;
  tomas: User;
  priya: User;
  jonas: User;
  northwindId: string;
  storefront: Project;
  billing: Project;
  passwordHash: string;
}

type Payload = Record<string, unknown>;

export function seedMoreProjects(store: StoreCore, cast: DemoCast, machines: Record<'robin' | 'maya', MachineRecord> | null): void {
  const now = store.nowMs();
  const ago = (ms: number) => new Date(now - ms).toISOString();
  const { robin, maya, tomas, priya, northwindId } = cast;
  const log = (project: Project) => (kind: string, actor: string, payload: Payload, at: number) =>
    appendEvent(store, project.id, kind, actor, payload, ago(at));
  /** The last event happened at that time, not now (changes made through the rules log them now). */
  const backdate = (project: Project, at: number) => {
    eventsOf(store, project.id).at(-1)!.created_at = ago(at);
  };
  const added = (project: Project, who: User, by: User, role: 'admin' | 'member', at: number) => {
    addProjectMember(store, project.id, who.id, role, by.id);
    projectRole(store, project.id, who.id)!.added_at = ago(at);
    log(project)('project.person_added', by.id, { person: person(store, who.id), role }, at);
  };

  // The two busy projects live in folders on their owners' machines.
  if (machines) {
    cast.storefront.repository = { machine_id: machines.robin.id, folder: `${machines.robin.shares[0]}`, machine_name: machines.robin.name };
    cast.billing.repository = { machine_id: machines.maya.id, folder: `${machines.maya.shares[1]}`, machine_name: machines.maya.name };
  }

  // A month of finished work on Storefront, so its Home chart has days to show.
  const work: { kind: string; actorId: string; payload: Payload; at: string }[] = [];
  const finished = (number: number, title: string, maker: User, doer: User, made: number, reported: number, completed: number | null) => {
    work.push({ kind: 'task.created', actorId: maker.id, payload: { number, title }, at: ago(made) });
    work.push({ kind: 'task.claimed', actorId: doer.id, payload: { number, title }, at: ago(made - HOUR) });
    const report = { report_id: `rep_sto_${number}`, title, task_number: number };
    work.push({ kind: 'report.posted', actorId: doer.id, payload: report, at: ago(reported) });
    if (completed !== null) work.push({ kind: 'task.completed', actorId: doer.id, payload: { number, title }, at: ago(completed) });
  };
  finished(5, 'Keyboard focus ring on product cards', maya, priya, 11 * DAY, 9 * DAY, 9 * DAY - HOUR);
  finished(6, 'Cart drawer on small screens', maya, tomas, 10 * DAY, 6 * DAY, 6 * DAY - HOUR);
  finished(7, 'Alt text for every product photo', robin, priya, 7 * DAY, 4 * DAY, 4 * DAY - 2 * HOUR);
  finished(8, 'Prices shown with VAT in the EU', maya, tomas, 5 * DAY, DAY + 2 * HOUR, DAY);
  finished(9, 'Faster search suggestions', robin, maya, 3 * DAY, 5 * HOUR, null);
  work.push({ kind: 'report.posted', actorId: robin.id, payload: { report_id: 'rep_sto_audit', title: 'Home page audit: three slow images' }, at: ago(3 * DAY - 4 * HOUR) });
  weavePastEvents(store, cast.storefront.id, work);
  weavePastEvents(store, cast.billing.id, [
    { kind: 'report.posted', actorId: tomas.id, payload: { report_id: 'rep_refund_rules', title: 'Refund rules, written down' }, at: ago(6 * DAY) },
  ]);

  // Wholesale Portal: done. Its key changed once, so the old addresses still open it.
  const wholesale = createProject(
    store,
    maya.id,
    northwindId,
    {
      name: 'Wholesale Portal',
      key: 'WP',
      color: '#8e4ec6',
      goal: 'Cafés and shops order beans by the sack, see their prices and download their invoices without writing to us.',
      repository: null,
      open_to_workspace: true,
    },
    { at: ago(45 * DAY) },
  );
  updateProject(store, maya.id, wholesale.id, { key: 'WHL' });
  backdate(wholesale, 45 * DAY - HOUR);
  const w = log(wholesale);
  w('decision.recorded', maya.id, { text: 'Wholesale prices come from the ledger, never from the shop’s catalogue.' }, 44 * DAY);
  w('task.created', maya.id, { number: 1, title: 'Sign-in for wholesale accounts' }, 43 * DAY);
  w('task.created', maya.id, { number: 2, title: 'Order form with sack sizes and delivery days' }, 43 * DAY - HOUR);
  w('task.created', tomas.id, { number: 3, title: 'Invoice downloads as PDF', needs: [1] }, 42 * DAY);
  w('task.claimed', tomas.id, { number: 1, title: 'Sign-in for wholesale accounts' }, 41 * DAY);
  w('task.completed', tomas.id, { number: 1, title: 'Sign-in for wholesale accounts' }, 36 * DAY);
  w('task.claimed', priya.id, { number: 2, title: 'Order form with sack sizes and delivery days' }, 35 * DAY);
  w('report.posted', priya.id, { report_id: 'rep_order_form', title: 'The order form takes sack sizes and delivery days', task_number: 2 }, 28 * DAY);
  w('task.completed', priya.id, { number: 2, title: 'Order form with sack sizes and delivery days' }, 28 * DAY - HOUR);
  w('decision.recorded', robin.id, { text: 'Invoices stay PDF only; no spreadsheet export until someone asks twice.' }, 20 * DAY);
  w('task.claimed', tomas.id, { number: 3, title: 'Invoice downloads as PDF' }, 19 * DAY);
  w('report.posted', tomas.id, { report_id: 'rep_invoices', title: 'Invoices download as PDF from the account page', task_number: 3 }, 12 * DAY);
  w('task.completed', tomas.id, { number: 3, title: 'Invoice downloads as PDF' }, 12 * DAY - HOUR);
  w('reference.shared', maya.id, { reference_id: 'r_wholesale_terms', title: 'Wholesale terms, 2026' }, 10 * DAY);
  setProjectStatus(store, maya.id, wholesale.id, 'completed', ago(6 * DAY));

  // Brand Refresh: finished long ago, then archived out of the lists.
  const brand = createProject(
    store,
    robin.id,
    northwindId,
    {
      name: 'Brand Refresh',
      key: 'BRD',
      color: '#f2a516',
      goal: 'New labels, colours and type for the bags and the shop, ready before the spring roast.',
      repository: null,
      open_to_workspace: true,
    },
    { at: ago(90 * DAY) },
  );
  const br = log(brand);
  br('task.created', robin.id, { number: 1, title: 'Pick the label typeface' }, 88 * DAY);
  br('task.completed', priya.id, { number: 1, title: 'Pick the label typeface' }, 80 * DAY);
  br('decision.recorded', robin.id, { text: 'The bags keep the kraft paper; only the label changes.' }, 78 * DAY);
  setProjectStatus(store, robin.id, brand.id, 'completed', ago(60 * DAY));
  setProjectStatus(store, robin.id, brand.id, 'archived', ago(30 * DAY));

  // Robin's own scratchpad: personal, only Robin's.
  const scratch = createProject(
    store,
    robin.id,
    northwindId,
    {
      name: 'Robin’s Scratchpad',
      key: 'RH',
      color: '#5c606b',
      goal: 'Small experiments before they become team work.',
      repository: machines ? { machine_id: machines.robin.id, folder: machines.robin.shares[0] } : null,
      open_to_workspace: false,
    },
    { at: ago(16 * DAY), personal: true },
  );
  const sc = log(scratch);
  sc('task.created', robin.id, { number: 1, title: 'Try a darker theme for the order emails' }, 15 * DAY);
  sc('task.created', robin.id, { number: 2, title: 'Read up on roast-date labels' }, 2 * DAY);

  // Billing waits on Robin: a task blocked until Robin answers.
  log(cast.billing)(
    'task.blocked',
    maya.id,
    { number: 2, title: 'Partial refunds for bundles', person_id: robin.id, reason: 'Which bundle price do refunds start from?' },
    4 * HOUR,
  );

  // Open invites, one to a project and one to the workspace only.
  const invite = (email: string, by: User, projectId: string | null, emailedAt: number | null, at: number) => {
    const made = createInvite(store, { workspace_id: northwindId, project_id: projectId, email, role: 'member', invited_by: by.id });
    made.created_at = ago(at);
    made.emailed = emailedAt !== null;
    made.last_emailed_at = emailedAt === null ? null : ago(emailedAt);
  };
  invite('lucia@dovrel.test', robin, cast.storefront.id, DAY, DAY);
  invite('kenji@dovrel.test', maya, null, null, 4 * DAY);

  // Harbor Coffee Co-op: a second team, where Robin is a member someone else added lately.
  const lena = createUser(store, { email: 'lena@dovrel.test', display_name: 'Lena Okafor', password_hash: cast.passwordHash, email_confirmed: true });
  const sam = createUser(store, { email: 'sam@dovrel.test', display_name: 'Sam Ortiz', password_hash: cast.passwordHash, email_confirmed: true });
  const harbor = createWorkspace(store, lena.id, 'Harbor Coffee Co-op');
  addMember(store, harbor.id, sam.id, 'member');
  addMember(store, harbor.id, robin.id, 'member');
  membership(store, harbor.id, lena.id)!.joined_at = ago(60 * DAY);
  membership(store, harbor.id, sam.id)!.joined_at = ago(50 * DAY);
  membership(store, harbor.id, robin.id)!.joined_at = ago(3 * DAY);

  const coop = createProject(
    store,
    lena.id,
    harbor.id,
    {
      name: 'Co-op Website',
      key: 'COOP',
      color: '#e5484d',
      goal: 'One site for the co-op’s members: the roasting calendar, shared orders and the monthly vote.',
      repository: null,
      open_to_workspace: false,
    },
    { at: ago(25 * DAY) },
  );
  added(coop, sam, lena, 'member', 24 * DAY);
  const co = log(coop);
  co('task.created', lena.id, { number: 1, title: 'Roasting calendar page' }, 20 * DAY);
  co('task.created', sam.id, { number: 2, title: 'Shared orders: one basket for several cafés' }, 12 * DAY);
  co('task.claimed', sam.id, { number: 1, title: 'Roasting calendar page' }, 10 * DAY);
  co('decision.recorded', lena.id, { text: 'Votes stay anonymous; only the totals are shown.' }, 6 * DAY);
  added(coop, robin, lena, 'member', 2 * DAY);
  co('task.created', lena.id, { number: 3, title: 'Monthly vote with a closing date' }, 20 * HOUR);

  const newsletter = createProject(
    store,
    sam.id,
    harbor.id,
    {
      name: 'Member Newsletter',
      key: 'NEWS',
      color: '#10b39e',
      goal: 'A short monthly letter to members: what was roasted, who joined, what is up for a vote.',
      repository: null,
      open_to_workspace: true,
    },
    { at: ago(18 * DAY) },
  );
  const nw = log(newsletter);
  nw('task.created', sam.id, { number: 1, title: 'Template for the monthly letter' }, 17 * DAY);
  nw('task.completed', sam.id, { number: 1, title: 'Template for the monthly letter' }, 9 * DAY);
  setProjectStatus(store, lena.id, newsletter.id, 'paused', ago(4 * DAY));
}
