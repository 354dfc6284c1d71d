import { describe, expect, it } from 'vitest';
import { describeProjectEvent } from '../../shared/describe-project-event.ts';
import { lastLine } from '../../workspaces/card-rules.ts';
import { aSummary } from '../../../core/api/fixtures.ts';
import { aLabel, aTask, ann, bob } from './fixtures.ts';
import { taskActivitySentence, taskPageSentence } from './sentences.ts';
import type { Task } from './task.ts';

const AT = '2026-12-14T10:00:00.000Z';
const leaseAt = (m: number) => new Date(Date.parse(AT) + m * 60_000).toISOString();
const t = (fields: Partial<Task> = {}) => aTask(4, { title: 'Fix the mailer', ...fields });

// kind, payload, activity sentence, page sentence (reader Ann), chip
const cases: [string, Record<string, unknown>, string, string, string | undefined][] = [
  ['task.created', { task: t() }, 'created ABC-4 Fix the mailer.', 'made it', undefined],
  ['task.created', { task: t({ state: 'waiting', assignee: bob }), person: bob }, 'created ABC-4 Fix the mailer for Bob Stone. It waits on other tasks.', 'made it, for Bob Stone', undefined],
  ['task.created', { task: t(), from_thread: 'th-1' }, 'created ABC-4 Fix the mailer.', 'made it from a thread in Discuss', 'From a thread'],
  ['task.assigned', { task: t({ assignee: ann }), person: ann }, 'gave ABC-4 to Ann Lee. Only they can claim it now.', 'gave it to you. Only they can claim it now.', undefined],
  ['task.assigned', { task: t() }, 'opened ABC-4 to anyone in the project.', 'opened it to anyone in the project', undefined],
  ['task.claimed', { task: t({ state: 'claimed', lease_expires_at: leaseAt(30) }) }, 'claimed ABC-4 Fix the mailer on a 30 minute lease.', 'claimed it, on a 30 minute lease', 'Claimed'],
  ['task.claimed', { task: t({ state: 'claimed' }) }, 'claimed ABC-4 Fix the mailer.', 'claimed it', 'Claimed'],
  ['task.renewed', { task: t({ state: 'claimed', lease_expires_at: leaseAt(45) }) }, 'renewed the lease on ABC-4 for 45 minutes.', 'renewed the lease for 45 minutes', undefined],
  ['task.released', { task: t() }, 'let go of ABC-4. Anyone it is for can claim it again.', 'let go of it', undefined],
  ['task.lease_expired', { task: t(), person: bob }, 'The lease on ABC-4 Fix the mailer ran out, so Bob Stone no longer holds it. It is ready again.', 'The lease ran out, so Bob Stone no longer holds it. It is ready again.', 'Lease ran out'],
  ['task.lease_expired', { task: t(), person: ann }, 'The lease on ABC-4 Fix the mailer ran out, so Ann Lee no longer holds it. It is ready again.', 'The lease ran out, so you no longer hold it. It is ready again.', 'Lease ran out'],
  ['task.blocked', { task: t({ state: 'blocked', blocked_on: bob }), person: bob, note: 'Keep expired invites?' }, 'blocked ABC-4 on Bob Stone: Keep expired invites?', 'asked Bob Stone: Keep expired invites?', 'Waiting for an answer'],
  ['task.blocked', { task: t({ state: 'blocked' }), note: 'Which one' }, 'blocked ABC-4 on a person: Which one.', 'asked a person: Which one', 'Waiting for an answer'],
  ['task.unblocked', { task: t(), note: 'Keep them' }, 'answered on ABC-4: Keep them.', 'answered: Keep them', 'Unblocked'],
  ['task.unblocked', { task: t() }, 'unblocked ABC-4.', 'unblocked it', 'Unblocked'],
  ['task.completed', { task: t(), note: 'Sent through the new relay' }, 'completed ABC-4 Fix the mailer. Sent through the new relay.', 'completed it: Sent through the new relay', 'Completed'],
  ['task.completed', { task: t() }, 'completed ABC-4 Fix the mailer.', 'completed it', 'Completed'],
  ['task.failed', { task: t(), note: 'The mailer moves' }, 'marked ABC-4 as failed: The mailer moves.', 'marked it as failed: The mailer moves', 'Failed'],
  ['task.cancelled', { task: t() }, 'cancelled ABC-4 Fix the mailer.', 'cancelled it', undefined],
  ['task.reopened', { task: t() }, 'reopened ABC-4 Fix the mailer.', 'reopened it', undefined],
  ['task.needs_set', { task: t({ needs: [1, 2, 3] }) }, 'set ABC-4 to need ABC-1, ABC-2 and ABC-3.', 'set it to need ABC-1, ABC-2 and ABC-3', undefined],
  ['task.needs_set', { task: t() }, 'set ABC-4 to need nothing.', 'set it to need nothing', undefined],
  ['task.labels_set', { task: t({ labels: [aLabel('ui'), aLabel('api')] }) }, 'labelled ABC-4 ui and api.', 'labelled it ui and api', undefined],
  ['task.labels_set', { task: t() }, 'took the labels off ABC-4.', 'took its labels off', undefined],
  ['task.edited', { task: t(), note: 'the description' }, 'edited the description of ABC-4 Fix the mailer.', 'edited the description', undefined],
  ['task.edited', { task: t() }, 'edited the title of ABC-4 Fix the mailer.', 'edited the title', undefined],
  ['task.due_set', { task: t({ due_on: '2026-12-18' }) }, 'set ABC-4 due on Dec 18.', 'set it due on Friday, December 18', undefined],
  ['task.due_set', { task: t() }, 'cleared the due date of ABC-4.', 'cleared the due date', undefined],
  ['task.ready', { task: t(), note: 'ABC-1 is completed.' }, 'ABC-4 Fix the mailer is ready. ABC-1 is completed.', 'It is ready. ABC-1 is completed.', 'Ready'],
  ['task.waiting', { task: t(), note: 'ABC-1 was reopened.' }, 'ABC-4 Fix the mailer is waiting again. ABC-1 was reopened.', 'It waits again. ABC-1 was reopened.', undefined],
  ['task.note_added', { task: t() }, 'added a note to ABC-4 Fix the mailer.', 'added a note to ABC-4 Fix the mailer.', undefined],
  ['task.moved_sideways', { task: t() }, 'changed ABC-4.', 'changed ABC-4.', undefined],
];

describe('task sentences', () => {
  it.each(cases)('%s %j', (kind, payload, activity, page, chip) => {
    const event = { kind, payload, created_at: AT };
    const said = taskActivitySentence(event);
    expect(said?.text).toBe(activity);
    expect(said?.chip).toBe(chip);
    expect(said?.task).toEqual({ number: 4, key: 'ABC-4' });
    expect(taskPageSentence(event, ann.id).text).toBe(page);
  });

  it('lines without an actor stand bare, here and on the projects page', () => {
    for (const kind of ['task.lease_expired', 'task.ready', 'task.waiting']) {
      expect(taskActivitySentence({ kind, payload: { task: t() } })?.bare).toBe(true);
    }
    expect(taskActivitySentence({ kind: 'task.claimed', payload: { task: t() } })?.bare).toBeUndefined();
    const last = { kind: 'task.lease_expired', payload: { task: t() }, actor: null, created_at: AT };
    expect(lastLine(aSummary('ABC', { last }), ann.id, Date.parse(AT))?.text).toBe('The lease on ABC-4 Fix the mailer ran out. It is ready again');
  });

  it('the project describer speaks for the task family and no other', () => {
    expect(describeProjectEvent({ kind: 'task.cancelled', payload: { task: t() } })).toEqual({ text: 'cancelled ABC-4 Fix the mailer.', task: { number: 4, key: 'ABC-4' } });
    expect(describeProjectEvent({ kind: 'weather.changed', payload: { task: t() } })).toBeNull();
  });
});
