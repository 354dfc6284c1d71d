// The demo's tasks. The older parts of the demo write task events straight into the log; here they
// become task records, and each of those events is given the record as it stood after it.
import { person } from './auth.ts';
import type { StoreCore } from './core.ts';
import { eventsOf } from './event-log.ts';
import { allProjects } from './projects.ts';
import { newId } from './secrets.ts';
import { LEASE_MS, taskView } from './tasks.ts';
import { insertTask, projectTasks, taskByNumber, type TaskRecord } from './tasks-state.ts';
import { openTaskThread } from './threads.ts';

const str = (v: unknown): string | null => (typeof v === 'string' ? v : null);

/** Task records from the task events a seed wrote into each project's log. */
export function adoptLoggedTasks(core: StoreCore): void {
  for (const project of allProjects(core)) {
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

/** Waiting tasks whose needs were completed in the seed's story are ready now. */
function settleSeeded(core: StoreCore, projectId: string): void {
  const soon = new Date(core.nowMs() + LEASE_MS * 0.7).toISOString();
  for (const task of projectTasks(core, projectId)) {
    if (task.state === 'waiting' && task.needs.every((m) => taskByNumber(core, projectId, m)?.state === 'completed')) task.state = 'ready';
    // Claims in the story were renewed until now, as the people holding them keep working.
    if (task.state === 'claimed' && (task.lease_expires_at === null || Date.parse(task.lease_expires_at) <= core.nowMs())) task.lease_expires_at = soon;
  }
}
