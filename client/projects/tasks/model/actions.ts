// The actions the task page's "More" menu offers a reader, in order.
import { firstName } from '../../../core/format/people.ts';
import { isEditable, isFinished, isHeldByAnother, isMine } from './states.ts';
import type { Task } from './task.ts';

export type ActionId =
  | 'claim'
  | 'complete'
  | 'renew'
  | 'unblock'
  | 'reopen'
  | 'block'
  | 'release'
  | 'edit'
  | 'assign'
  | 'needs'
  | 'fail'
  | 'cancel';

export interface OfferedAction {
  id: ActionId;
  label: string;
  danger?: boolean;
  /** Shown but not usable, with this reason. */
  disabled?: string;
}

type Subject = Pick<Task, 'state' | 'holder' | 'assignee' | 'blocked_on'>;

/** Whether the reader may answer a blocked task, and in which words. */
export function unblockLabel(task: Subject, readerId: string | null): 'Answer and unblock' | 'Unblock' | null {
  if (task.state !== 'blocked') return null;
  const onReader = readerId !== null && task.blocked_on?.id === readerId;
  if (onReader) return 'Answer and unblock';
  return task.holder === null || isMine(task, readerId) ? 'Unblock' : null;
}

export function offeredActions(task: Subject, readerId: string | null): OfferedAction[] {
  const mine = isMine(task, readerId);
  const claimedMine = task.state === 'claimed' && mine;
  const editable = isEditable(task, readerId);
  const out: OfferedAction[] = [];
  if (task.state === 'ready') {
    const forOther = task.assignee !== null && task.assignee.id !== readerId;
    out.push({ id: 'claim', label: 'Claim it', ...(forOther ? { disabled: `Only ${task.assignee!.display_name} can claim it` } : {}) });
  }
  if (claimedMine) out.push({ id: 'complete', label: 'Complete' }, { id: 'renew', label: 'Renew the lease' });
  const unblock = unblockLabel(task, readerId);
  if (unblock) out.push({ id: 'unblock', label: unblock });
  if (isFinished(task.state)) out.push({ id: 'reopen', label: 'Reopen' });
  if (task.state === 'ready' || claimedMine) out.push({ id: 'block', label: 'Block on a person' });
  if (claimedMine) out.push({ id: 'release', label: 'Let go of it' });
  if (editable) {
    out.push({ id: 'edit', label: 'Edit title and description' }, { id: 'assign', label: 'Change who it is for' });
    if (task.state === 'ready' || task.state === 'waiting') out.push({ id: 'needs', label: 'Change what it needs' });
  }
  if (claimedMine) out.push({ id: 'fail', label: 'Mark as failed', danger: true });
  if (editable) out.push({ id: 'cancel', label: 'Cancel the task', danger: true });
  return out;
}

/** What the menu reads when it offers nothing. */
export function nothingOffered(task: Subject, readerId: string | null): string {
  if (isHeldByAnother(task, readerId) && task.holder) return `${firstName(task.holder.display_name) || task.holder.display_name} holds this task.`;
  return 'Nothing to do with it now.';
}
