// The demo person's inbox: besides the blocked tasks and the pull-request watch the other seeds leave,
// a session of theirs asking before a command, a teammate's session asking for Prod secrets, a task
// handed to them and ready, and some things already answered for the Done tab.
import type { StoreCore } from './core.ts';
import type { MachineRecord } from './machines.ts';
import { addDemoSession, type LogEntry } from './seed-sessions.ts';
import { allSessions, appendSessionEvent, recordOf } from './sessions.ts';
import { blockTask, createTask, taskAction } from './tasks.ts';
import type { Project, User } from './types.ts';

const MINUTE = 60_000;

export interface InboxCast {
  robin: User;
  maya: User;
  tomas: User;
  machines: Record<'robin' | 'maya' | 'tomas' | 'priya', MachineRecord>;
  storefront: Project;
  billing: Project;
}

export function seedInbox(store: StoreCore, cast: InboxCast): void {
  const { robin, maya, tomas, machines, storefront, billing } = cast;
  const log: LogEntry[] = [];
  // Robin's own session: one command allowed earlier, the next one waiting.
  addDemoSession(store, log, {
    project: storefront,
    owner: robin,
    machine: machines.robin,
    agent: 'claude-code',
    prompt: 'Run the search tests and fix whatever fails after the sold-out change.',
    title: 'Run the search tests after the sold-out change',
    state: 'waiting_on_you',
    audience: 'project',
    task: 4,
    started: 40,
    changed: 3,
    events: [
      [39, { type: 'tool_call', id: 'call-1', status: 'pending', kind: 'execute', title: 'npm install' }],
      [39, { type: 'permission_request', request_id: 'ask-r1', tool_call_id: 'call-1', title: 'npm install', options: COMMAND_OPTIONS }],
      [38, { type: 'permission_resolved', request_id: 'ask-r1', option_id: 'once' }],
      [37, { type: 'tool_update', id: 'call-1', status: 'completed', output: 'added 412 packages in 9s' }],
      [30, { type: 'tool_call', id: 'call-2', status: 'completed', kind: 'read', title: 'Read src/search.ts', locations: [{ path: 'src/search.ts', line: 1 }] }],
      [4, { type: 'tool_call', id: 'call-3', status: 'pending', kind: 'execute', title: 'npm test -- search' }],
      [3, { type: 'permission_request', request_id: 'ask-r2', tool_call_id: 'call-3', title: 'npm test -- search', options: COMMAND_OPTIONS }],
    ],
    openAsk: { request_id: 'ask-r2', tool_call_id: 'call-3', options: COMMAND_OPTIONS.map(({ id, kind }) => ({ id, kind })) },
  });

  // Tomás's running session asks for two locked Prod secrets; Robin, an admin, may approve.
  const running = allSessions(store).find((s) => s.owner_id === tomas.id && recordOf(s).state === 'running' && s.project_id === storefront.id);
  if (running) {
    appendSessionEvent(store, running.id, {
      update: {
        type: 'secrets_asked',
        request_id: 'sr_demo_prod',
        environment: 'prod',
        names: ['STRIPE_SECRET_KEY', 'SENTRY_AUTH_TOKEN'],
        every: false,
        command: 'npm run deploy:check',
        note: 'The deploy check reads the live payment keys.',
      },
    }).created_at = new Date(store.nowMs() - MINUTE).toISOString();
  }

  // A task Maya made for Robin, ready to claim.
  createTask(store, maya.id, storefront, {
    title: 'Write the copy for the sold-out badge',
    description: 'Short and friendly; it shows on product cards and in search.',
    assignee_id: robin.id,
    needs: [],
    labels: [],
    due_on: null,
    kind: 'task',
    files: [],
  });

  // A question Robin already answered.
  const asked = createTask(store, tomas.id, billing, {
    title: 'Round refunds to the cent',
    description: '',
    assignee_id: null,
    needs: [],
    labels: [],
    due_on: null,
    kind: 'task',
    files: [],
  });
  blockTask(store, tomas.id, billing.id, asked.number, robin.id, 'Half cents: round up or down?');
  taskAction(store, robin.id, billing.id, asked.number, 'unblock', { note: 'Round half to even, like the ledger does.' });
}

const COMMAND_OPTIONS = [
  { id: 'once', name: 'Allow once', kind: 'allow_once' },
  { id: 'always', name: 'Always in this folder', kind: 'allow_always' },
  { id: 'deny', name: 'Deny', kind: 'reject_once' },
];
