// The demo's agent sessions: one in each state a person meets in a day, on the teammates' machines and
// on Robin's, with their steps, asks and changes, so the Sessions page and a finished session's review
// show the product at work before anyone starts a session.
import { person } from './auth.ts';
import type { StoreCore } from './core.ts';
import { appendEvent, eventsOf } from './event-log.ts';
import { insertMachine, type MachineAgentRecord, type MachineRecord } from './machines.ts';
import { DEMO_FILES, SEARCH_PATCH } from './seed-work.ts';
import { addSession, appendSessionEvent, insertSessionWork, type Audience, type SessionRecord, type SessionState, type SessionWork } from './sessions.ts';
import { newId } from './secrets.ts';
import type { Project, Session, User } from './types.ts';

const MINUTE = 60_000;

type Update = Record<string, unknown> & { type: string };

export interface DemoSession {
  project: Project;
  owner: User;
  machine: MachineRecord;
  agent: 'claude-code' | 'codex';
  prompt: string;
  title: string;
  state: SessionState;
  audience: Audience;
  sharedWith?: User[];
  task?: number;
  /** Minutes ago it started and last changed. */
  started: number;
  changed: number;
  reported?: boolean;
  /** Its events, each at some minutes ago, oldest first. */
  events: [minutesAgo: number, update: Update][];
  openAsk?: SessionWork['open_ask'];
}

const AGENTS: Record<DemoSession['agent'], string> = { 'claude-code': 'Claude Code', codex: 'Codex' };

function agent(id: DemoSession['agent'], model: string): MachineAgentRecord {
  return {
    id,
    name: AGENTS[id],
    version: id === 'codex' ? '0.41.0' : '2.0.14',
    added: false,
    command: null,
    model,
    models: [{ value: model, name: model }],
    effort: null,
    efforts: [],
    commands: [],
    sign_in: [],
  };
}

/**
 * A teammate's machine as the demo shows it. No runner serves it (it has no credential), so it keeps
 * what it shows; people only see it through the sessions on it.
 */
function machine(store: StoreCore, owner: User, name: string, online: boolean, lastSeenMin: number): MachineRecord {
  const now = store.nowMs();
  const record: MachineRecord = {
    id: newId('m'),
    name,
    owner_id: owner.id,
    workspace_id: null,
    credential_hash: '',
    online,
    os: 'linux',
    arch: 'x86_64',
    cores: 12,
    memory_mb: 32768,
    runner_version: '0.1.0',
    last_seen_at: new Date(now - lastSeenMin * MINUTE).toISOString(),
    created_at: new Date(now - 20 * 24 * 60 * MINUTE).toISOString(),
    shares: [`${homeOf(owner)}/code/storefront`, `${homeOf(owner)}/code/billing`],
    agents: [agent('claude-code', 'sonnet'), agent('codex', 'gpt-5-codex')],
    slots: 1,
    labels: [],
  };
  insertMachine(store, record);
  return record;
}

/** The home folder a demo person's machine has: "/home/" and their first name, plain. */
export function homeOf(owner: User): string {
  const first = owner.display_name.split(' ')[0].normalize('NFKD').replace(/[^A-Za-z0-9]/g, '').toLowerCase();
  return `/home/${first}`;
}

/** The branch a session works on, its name cut at a whole word. */
function branchOf(title: string, id: string): string {
  const words = title.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '').split('-');
  let slug = words[0];
  for (const word of words.slice(1)) {
    if (slug.length + 1 + word.length > 32) break;
    slug += `-${word}`;
  }
  return `dore/${slug}-${id.slice(-5).toLowerCase()}`;
}

export function addDemoSession(store: StoreCore, log: LogEntry[], d: DemoSession): Session {
  const now = store.nowMs();
  const at = (minutes: number) => new Date(now - minutes * MINUTE).toISOString();
  const id = newId('s');
  const taskTitle = d.task === undefined ? null : findTaskTitle(store, d.project, d.task);
  const plan = [...d.events].reverse().find(([, u]) => u.type === 'plan')?.[1];
  const entries = (plan?.entries ?? []) as { content: string; status: string }[];
  const changes = [...d.events].reverse().find(([, u]) => u.type === 'changes')?.[1];
  const files = (changes?.files ?? []) as { added: number; removed: number }[];
  const record: SessionRecord = {
    id,
    project_id: d.project.id,
    title: d.title,
    state: d.state,
    owner: person(store, d.owner.id),
    agent: d.agent,
    agent_name: AGENTS[d.agent],
    machine: { id: d.machine.id, name: d.machine.name, online: d.machine.online },
    folder: `${homeOf(d.owner)}/code/${d.project.key === 'BIL' ? 'billing' : 'storefront'}`,
    branch: branchOf(d.title, id),
    base: 'main',
    branch_state: 'open',
    merged_commit: null,
    environment: 'dev',
    task: d.task === undefined || taskTitle === null ? null : { number: d.task, key: `${d.project.key}-${d.task}`, title: taskTitle },
    bot: null,
    asked_from: null,
    audience: d.audience,
    shared_with: (d.sharedWith ?? []).map((u) => person(store, u.id)),
    checklist: entries.length
      ? {
          done: entries.filter((e) => e.status === 'completed').length,
          total: entries.length,
          now: entries.find((e) => e.status === 'in_progress')?.content ?? null,
        }
      : null,
    reported: d.reported ?? false,
    steps: d.events.filter(([, u]) => u.type === 'tool_call').length,
    added: files.reduce((n, f) => n + f.added, 0),
    removed: files.reduce((n, f) => n + f.removed, 0),
    watch: null,
    continues: null,
    continued_in: null,
    picked_up: null,
    created_at: at(d.started),
    updated_at: at(d.changed),
  };
  const session: Session = {
    id,
    project_id: d.project.id,
    owner_id: d.owner.id,
    audience: d.audience,
    shared_with: (d.sharedWith ?? []).map((u) => u.id),
    record: record as unknown as Record<string, unknown>,
  };
  insertSessionWork(store, id, {
    first_prompt: d.prompt,
    model: null,
    effort: null,
    mode: null,
    queued: null,
    open_ask: d.openAsk ?? null,
    turn: null,
    timeline: [{ state: 'starting', at: now - d.started * MINUTE }, { state: d.state, at: now - d.changed * MINUTE }],
  });
  addSession(store, session);
  const events: [number, Update][] = [[d.started, { type: 'prompt', text: d.prompt, attached: [] }], ...d.events];
  for (const [minutes, update] of events) appendSessionEvent(store, id, { update }).created_at = at(minutes);
  const payload = {
    session_id: id,
    agent: d.agent,
    agent_name: AGENTS[d.agent],
    owner: record.owner,
    task: record.task,
    state: d.state,
    audience: d.audience,
  };
  // Sessions of the last day show in the project's activity; the caller writes these in time order.
  if (d.started < 24 * 60) {
    log.push({ project: d.project, kind: 'session.started', actor: d.owner.id, payload, minutes: d.started });
    if (d.state === 'ended') log.push({ project: d.project, kind: 'session.ended', actor: d.owner.id, payload, minutes: d.changed });
  }
  return session;
}

export interface LogEntry {
  project: Project;
  kind: string;
  actor: string;
  payload: Record<string, unknown>;
  minutes: number;
}

function findTaskTitle(store: StoreCore, project: Project, number: number): string | null {
  for (const event of eventsOf(store, project.id)) {
    if (event.kind === 'task.created' && event.payload.number === number) return String(event.payload.title);
  }
  return null;
}

const done = (content: string) => ({ content, status: 'completed' });
const doing = (content: string) => ({ content, status: 'in_progress' });
const todo = (content: string) => ({ content, status: 'pending' });

export interface DemoPeople {
  robin: User;
  maya: User;
  tomas: User;
  priya: User;
}

/** Adds the sessions and the machines they run on; answers the machines by owner's first name. */
export function seedSessions(store: StoreCore, people: DemoPeople, storefront: Project, billing: Project): Record<'robin' | 'maya' | 'tomas' | 'priya', MachineRecord> {
  const { robin, maya, tomas, priya } = people;
  const robinsDesk = machine(store, robin, 'Robin’s desktop', false, 35);
  const mayasBox = machine(store, maya, 'Maya’s workstation', true, 0);
  const tomasBox = machine(store, tomas, 'Tomás’s laptop', true, 0);
  const priyasBox = machine(store, priya, 'Priya’s laptop', true, 0);
  const log: LogEntry[] = [];

  // Robin's, ended a little while ago with its changes on the branch: the one to review and merge.
  addDemoSession(store, log, {
    project: storefront,
    owner: robin,
    machine: robinsDesk,
    agent: 'claude-code',
    prompt: 'Search shows sold-out items first. Put them after the items in stock, keep the rest of the order as it is, and add a test.',
    title: 'Search shows sold-out items first',
    state: 'ended',
    audience: 'project',
    task: 4,
    started: 150,
    changed: 48,
    events: [
      [149, { type: 'agent_thought', text: 'The ranking lives in src/search/rank.ts. Sold-out items need to sort last without changing how names match.' }],
      [149, { type: 'plan', entries: [doing('Find where search results are ordered'), todo('Sort sold-out items last'), todo('Add a test')] }],
      [148, { type: 'tool_call', id: 'call-1', status: 'in_progress', kind: 'search', title: 'Search for "rank("', target: '"rank("', locations: [] }],
      [148, { type: 'tool_update', id: 'call-1', status: 'completed', output: 'src/search/index.ts:14:  return rank(hits, query);\nsrc/search/rank.ts:4:export function rank(hits: Product[], query: string): Product[] {' }],
      [147, { type: 'tool_call', id: 'call-2', status: 'in_progress', kind: 'read', title: 'Read src/search/rank.ts', locations: [{ path: 'src/search/rank.ts', line: 1 }] }],
      [147, { type: 'tool_update', id: 'call-2', status: 'completed', output: DEMO_FILES.rank.before }],
      [146, { type: 'plan', entries: [done('Find where search results are ordered'), doing('Sort sold-out items last'), todo('Add a test')] }],
      [146, { type: 'agent_text', text: 'Products have no stock flag yet, so I add `soldOut` to `Product` and sort on it before the name score.' }],
      [145, { type: 'tool_call', id: 'call-3', status: 'in_progress', kind: 'edit', title: 'Edit src/catalog.ts', locations: [{ path: 'src/catalog.ts', line: 4 }] }],
      [145, { type: 'tool_update', id: 'call-3', status: 'completed', diffs: [{ path: 'src/catalog.ts', old_text: DEMO_FILES.catalog.before, new_text: DEMO_FILES.catalog.after }] }],
      [144, { type: 'tool_call', id: 'call-4', status: 'in_progress', kind: 'edit', title: 'Edit src/search/rank.ts', locations: [{ path: 'src/search/rank.ts', line: 3 }] }],
      [144, { type: 'tool_update', id: 'call-4', status: 'completed', diffs: [{ path: 'src/search/rank.ts', old_text: DEMO_FILES.rank.before, new_text: DEMO_FILES.rank.after }] }],
      [143, { type: 'plan', entries: [done('Find where search results are ordered'), done('Sort sold-out items last'), doing('Add a test')] }],
      [142, { type: 'tool_call', id: 'call-5', status: 'in_progress', kind: 'edit', title: 'Edit src/search/rank.test.ts', locations: [{ path: 'src/search/rank.test.ts', line: 1 }] }],
      [142, { type: 'tool_update', id: 'call-5', status: 'completed', diffs: [{ path: 'src/search/rank.test.ts', old_text: null, new_text: DEMO_FILES.test.after }] }],
      [141, { type: 'tool_call', id: 'call-6', status: 'in_progress', kind: 'execute', title: 'Run npx vitest run src/search', target: 'npx vitest run src/search', locations: [] }],
      [140, { type: 'tool_update', id: 'call-6', status: 'completed', exit_code: 0, output: ' ✓ src/search/rank.test.ts (1 test) 3ms\n\n Test Files  1 passed (1)\n      Tests  1 passed (1)' }],
      [140, { type: 'changes', files: SEARCH_PATCH.files, patch: SEARCH_PATCH.patch }],
      [140, { type: 'plan', entries: [done('Find where search results are ordered'), done('Sort sold-out items last'), done('Add a test')] }],
      [140, { type: 'context_usage', used: 23000, size: 200000, cost: { amount: 0.08, currency: 'USD' } }],
      [139, { type: 'agent_text', text: 'Done. Sold-out items now come after the ones in stock; within each group the order by name match is unchanged. The new test covers a sold-out exact match, which used to come first.' }],
      [139, { type: 'follow_ups', questions: ['Show a “Sold out” label on those results', 'Explain the change in a few lines'] }],
      [139, { type: 'proposed_decision', id: 'prop_demo_sold_out', text: 'Search keeps sold-out items after the ones in stock; the name match orders each group.' }],
      [139, {
        type: 'report_draft',
        title: 'Sold-out items come last in search',
        summary: 'Search results put sold-out items after the ones in stock; within each group the order by name match is unchanged.\n\n## What changed\n\n- `Product` has a `soldOut` flag\n- `rank()` sorts on it before the name score\n- A test covers a sold-out exact match, which used to come first',
        changelog: { kind: 'fixed', text: 'Search no longer shows sold-out items first.' },
        checks: [{ command: 'npx vitest run src/search', result: '1 passed', passed: true }],
      }],
      [48, { type: 'state', state: 'ended' }],
    ],
  });

  // Robin's, paused: the desktop went to sleep mid-turn.
  addDemoSession(store, log, {
    project: storefront,
    owner: robin,
    machine: robinsDesk,
    agent: 'codex',
    prompt: 'Offer Apple Pay and Google Pay at checkout, behind the payment request button the browser offers.',
    title: 'Offer Apple Pay and Google Pay at checkout',
    state: 'machine_offline',
    audience: 'owner',
    task: 2,
    started: 62,
    changed: 35,
    events: [
      [61, { type: 'plan', entries: [doing('Read the checkout form'), todo('Add the payment request button'), todo('Fall back to the card form')] }],
      [60, { type: 'tool_call', id: 'call-1', status: 'in_progress', kind: 'read', title: 'Read src/checkout.ts', locations: [{ path: 'src/checkout.ts', line: 1 }] }],
      [60, { type: 'tool_update', id: 'call-1', status: 'completed', output: DEMO_FILES.checkout }],
      [58, { type: 'plan', entries: [done('Read the checkout form'), doing('Add the payment request button'), todo('Fall back to the card form')] }],
      [57, { type: 'agent_text', text: 'The checkout renders one form. I will add the payment request button above it and keep the card form as the fallback.' }],
    ],
  });

  // Maya's, open to the project, waiting for her to allow an edit.
  addDemoSession(store, log, {
    project: storefront,
    owner: maya,
    machine: mayasBox,
    agent: 'claude-code',
    prompt: 'Rework the checkout page so that address and payment fold open in place, as we decided in Discuss.',
    title: 'Rework the checkout page',
    state: 'waiting_on_you',
    audience: 'project',
    started: 24,
    changed: 6,
    events: [
      [23, { type: 'plan', entries: [done('Read the checkout page'), doing('Fold address and payment into the page'), todo('Check it on a phone')] }],
      [20, { type: 'tool_call', id: 'call-1', status: 'completed', kind: 'read', title: 'Read src/checkout.ts', locations: [{ path: 'src/checkout.ts', line: 1 }] }],
      [9, { type: 'agent_text', text: 'The three steps become sections of one page; each opens in place when the one before it is filled in.' }],
      [7, { type: 'tool_call', id: 'call-2', status: 'pending', kind: 'edit', title: 'Edit src/checkout.ts', locations: [{ path: 'src/checkout.ts', line: 1 }] }],
      [
        6,
        {
          type: 'permission_request',
          request_id: 'ask-1',
          tool_call_id: 'call-2',
          title: 'Edit src/checkout.ts',
          options: [
            { id: 'allow', name: 'Allow', kind: 'allow_once' },
            { id: 'reject', name: 'Reject', kind: 'reject_once' },
          ],
          diffs: [{ path: 'src/checkout.ts', old_text: DEMO_FILES.checkout, new_text: DEMO_FILES.checkoutFolded }],
        },
      ],
    ],
    openAsk: { request_id: 'ask-1', tool_call_id: 'call-2', options: [{ id: 'allow', kind: 'allow_once' }, { id: 'reject', kind: 'reject_once' }] },
  });

  // Tomás's, running through its checklist.
  addDemoSession(store, log, {
    project: storefront,
    owner: tomas,
    machine: tomasBox,
    agent: 'codex',
    prompt: 'Product pages are slow on phones. Measure the largest paint on the product page, then make the hero image load first.',
    title: 'Product pages are slow on phones',
    state: 'running',
    audience: 'project',
    started: 14,
    changed: 1,
    events: [
      [13, { type: 'plan', entries: [done('Measure the product page'), doing('Load the hero image first'), todo('Measure again')] }],
      [12, { type: 'tool_call', id: 'call-1', status: 'completed', kind: 'execute', title: 'Run npm run measure -- /products/kettle', target: 'npm run measure -- /products/kettle', locations: [] }],
      [11, { type: 'agent_text', text: 'The largest paint is 3.8 s on a mid-range phone; the hero image waits behind two scripts.' }],
      [2, { type: 'tool_call', id: 'call-2', status: 'completed', kind: 'read', title: 'Read src/product/Gallery.tsx', locations: [{ path: 'src/product/Gallery.tsx', line: 1 }] }],
      [1, { type: 'tool_call', id: 'call-3', status: 'in_progress', kind: 'edit', title: 'Edit src/product/Gallery.tsx', locations: [{ path: 'src/product/Gallery.tsx', line: 12 }] }],
    ],
  });

  // Priya's, shared with Robin: its turn is over and the next word is hers.
  addDemoSession(store, log, {
    project: storefront,
    owner: priya,
    machine: priyasBox,
    agent: 'claude-code',
    prompt: 'Make the product gallery work with the keyboard: arrows move between images and Escape closes the zoom.',
    title: 'Make the product gallery work with the keyboard',
    state: 'idle',
    audience: 'people',
    sharedWith: [robin],
    started: 95,
    changed: 70,
    events: [
      [94, { type: 'tool_call', id: 'call-1', status: 'completed', kind: 'read', title: 'Read src/product/Gallery.tsx', locations: [{ path: 'src/product/Gallery.tsx', line: 1 }] }],
      [80, { type: 'tool_call', id: 'call-2', status: 'completed', kind: 'edit', title: 'Edit src/product/Gallery.tsx', locations: [{ path: 'src/product/Gallery.tsx', line: 30 }] }],
      [71, { type: 'changes', files: [{ path: 'src/product/Gallery.tsx', added: 24, removed: 3 }], patch: '' }],
      [70, { type: 'agent_text', text: 'Arrows move between images and Escape closes the zoom. Should Home and End jump to the first and last image too?' }],
    ],
  });

  // Priya's own, private: the others see that it exists, not what it is.
  addDemoSession(store, log, {
    project: storefront,
    owner: priya,
    machine: priyasBox,
    agent: 'codex',
    prompt: 'Try a lighter image format for the gallery thumbnails and tell me what it saves.',
    title: 'Try a lighter image format for the gallery thumbnails',
    state: 'running',
    audience: 'owner',
    started: 9,
    changed: 2,
    events: [[8, { type: 'tool_call', id: 'call-1', status: 'in_progress', kind: 'execute', title: 'Run npm run thumbnails', target: 'npm run thumbnails', locations: [] }]],
  });

  // Tomás's, failed on a dependency.
  addDemoSession(store, log, {
    project: billing,
    owner: tomas,
    machine: tomasBox,
    agent: 'claude-code',
    prompt: 'Upgrade the payments library to version 5 and fix whatever breaks.',
    title: 'Upgrade the payments library to version 5',
    state: 'failed',
    audience: 'project',
    started: 300,
    changed: 290,
    events: [
      [299, { type: 'tool_call', id: 'call-1', status: 'failed', kind: 'execute', title: 'Run npm install payments@5', target: 'npm install payments@5', locations: [] }],
      [290, { type: 'state', state: 'failed', detail: 'npm install failed: payments@5 needs Node 22, and this machine has Node 20.' }],
    ],
  });

  // Maya's, posted its report days ago.
  addDemoSession(store, log, {
    project: storefront,
    owner: maya,
    machine: mayasBox,
    agent: 'claude-code',
    prompt: 'The cart drawer loses items after signing in. Merge the guest cart into the account cart instead of replacing it.',
    title: 'The cart drawer loses items after signing in',
    state: 'ended',
    audience: 'project',
    task: 1,
    reported: true,
    started: 9 * 24 * 60 + 300,
    changed: 9 * 24 * 60,
    events: [
      [9 * 24 * 60 + 200, { type: 'changes', files: [{ path: 'src/cart/merge.ts', added: 31, removed: 9 }, { path: 'src/cart/merge.test.ts', added: 48, removed: 0 }], patch: '' }],
      [9 * 24 * 60, { type: 'state', state: 'ended' }],
    ],
  });

  const now = store.nowMs();
  for (const e of log.sort((a, b) => b.minutes - a.minutes)) {
    appendEvent(store, e.project.id, e.kind, e.actor, e.payload, new Date(now - e.minutes * MINUTE).toISOString());
  }
  return { robin: robinsDesk, maya: mayasBox, tomas: tomasBox, priya: priyasBox };
}
