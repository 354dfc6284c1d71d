import { describe, expect, it } from 'vitest';
import { describeProjectEvent } from './describe-project-event.ts';

const msg = (body: string, extra: Record<string, unknown> = {}) => ({ id: 'm1', body, author: { id: 'u1', display_name: 'Bo Stone' }, ...extra });
const long = 'word '.repeat(40);

describe('thread sentences', () => {
  it.each([
    ['thread.started', { title: '', message: msg('Shall we  ship\nFriday?') }, 'started a thread: Shall we ship Friday?', 'A deleted thread'],
    ['thread.started', { title: 'Release plan', message: msg('') }, 'started a thread: Release plan.', 'Release plan'],
    ['thread.replied', { title: 'Release plan', message: msg('Yes') }, 'replied: Yes.', 'Release plan'],
    ['thread.replied', { title: 'Release plan', message: null }, 'replied: a deleted message.', 'Release plan'],
    ['thread.replied', { title: 'T', message: msg(long) }, `replied: ${long.trim().slice(0, 140)}…`, 'T'],
    ['thread.resolved', { title: 'Release plan' }, 'resolved Release plan.', 'Release plan'],
    ['thread.reopened', { title: '' }, 'reopened A deleted thread.', 'A deleted thread'],
    ['thread.reacted', { title: 'Release plan', message: msg('Ship it') }, 'reacted to a message: Ship it.', 'Release plan'],
    ['thread.reacted', { title: 'Release plan', message: msg('') }, 'reacted to a message: Release plan.', 'Release plan'],
    ['thread.edited', { title: 'A very long thread title that goes on and on' }, 'changed A very long thread title that goes on and on.', 'A very long thread title that goes on an…'],
  ])('%s %j', (kind, payload, text, chip) => {
    expect(describeProjectEvent({ kind, payload })).toMatchObject({ text, chip });
  });

  it('names a bot or an agent and its owner as the writer, and chips the task', () => {
    expect(describeProjectEvent({ kind: 'thread.replied', payload: { title: 'T', task_number: 4, task_key: 'DEV-4', message: msg('Done', { bot: { display_name: 'Triage' } }) } })).toEqual({
      text: 'Triage replied: Done.',
      chip: 'T',
      bare: true,
      task: { number: 4, key: 'DEV-4' },
    });
    expect(describeProjectEvent({ kind: 'thread.replied', payload: { title: 'T', message: msg('Looked', { agent: 'claude', agent_name: 'Claude Code' }) } })?.text).toBe('Claude Code for Bo replied: Looked.');
  });
});
