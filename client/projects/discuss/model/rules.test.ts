import { describe, expect, it } from 'vitest';
import type { Message } from '../../messages/index.ts';
import { answeringText, threadFeed } from './feed.ts';
import { discussThreads, everythingCount, firstUnread, listRows, matchesSearch, newDivider, replyLine } from './list-rules.ts';
import { mentionGroups, mentionLine, mentionTime, newMentions, parseMentions, pickedMention } from './mentions.ts';
import { taskTitleFrom } from './task-title.ts';
import { parseThreadList, type Thread } from './thread.ts';

const me = { id: 'me', display_name: 'Mia Park' };
const bo = { id: 'bo', display_name: 'Bo Stone' };
const cy = { id: 'cy', display_name: 'Cy Dunn' };

function message(id: string, seq: number, at: string, extra: Partial<Message> = {}): Message {
  return { id, thread_id: 't', seq, author: bo, agent: null, bot: null, body: id, mentions: [], reactions: [], reply_to: null, edited_at: null, created_at: at, ...extra };
}

function thread(id: string, at: string, extra: Record<string, unknown> = {}) {
  return { id, title: '', created_at: at, created_by: bo, first_message: { id: `${id}-1`, body: `first of ${id}`, created_at: at }, message_count: 1, participants: [bo], answered_by: [], task: null, resolved_at: null, decisions: 0, started_with_task: false, ...extra };
}

describe('the Discuss list', () => {
  const list = parseThreadList({
    threads: [
      thread('c', '2026-12-18T09:00:00Z'),
      thread('task', '2026-12-17T09:00:00Z', { started_with_task: true }),
      thread('a', '2026-12-16T09:00:00Z', { created_by: me }),
      thread('b', '2026-12-17T10:00:00Z'),
      thread('d', '2026-12-18T10:00:00Z', { created_by: me }),
    ],
    unread: [
      { thread_id: 'task', count: 5, first: true },
      { thread_id: 'a', count: 1, first: true },
      { thread_id: 'b', count: 2, first: false },
      { thread_id: 'c', count: 1, first: true },
      { thread_id: 'd', count: 1, first: true },
    ],
    last_seq: 9,
  });

  it('leaves out threads started with a task, from the order and from every count', () => {
    expect(discussThreads(list).map((t) => t.id)).toEqual(['a', 'b', 'c', 'd']);
    expect(everythingCount(list)).toBe(5);
    expect(firstUnread(list)).toEqual(['a', 'c', 'd']);
  });

  it('puts "<n> new" above the first unread thread the reader did not start, counting only those', () => {
    const threads = discussThreads(list);
    expect(newDivider(threads, firstUnread(list), 'me')).toEqual({ threadId: 'c', count: 1 });
    expect(newDivider(threads, [], 'me')).toBeNull();
    expect(newDivider(threads, ['b', 'c'], 'me')).toEqual({ threadId: 'b', count: 2 });
  });

  it('heads each day and places the divider in the rows', () => {
    const now = Date.parse('2026-12-18T12:00:00Z');
    const rows = listRows(discussThreads(list), { threadId: 'c', count: 1 }, now);
    expect(rows.map((r) => (r.kind === 'thread' ? r.thread.id : r.kind === 'new' ? `${r.count} new` : r.label))).toEqual([
      new Date('2026-12-16T09:00:00Z').toLocaleDateString('en-US', { weekday: 'long', day: 'numeric', month: 'long' }),
      'a',
      'Yesterday',
      'b',
      'Today',
      '1 new',
      'c',
      'd',
    ]);
  });

  it('searches the server’s answer, the title and the first message', () => {
    const [a] = discussThreads(list) as [Thread];
    expect(matchesSearch(a, 'first of a', new Set())).toBe(true);
    expect(matchesSearch(a, 'zebra', new Set())).toBe(false);
    expect(matchesSearch(a, 'zebra', new Set(['a']))).toBe(true);
  });
});

describe('the line under a thread', () => {
  const now = Date.parse('2026-12-18T15:00:00');
  const at = '2026-12-18T14:05:00';
  const t = (extra: Record<string, unknown>) => parseThreadList({ threads: [thread('x', '2026-12-18T09:00:00', { last_message: { created_at: at }, ...extra })] }).threads[0]!;
  const clock = new Date(at).toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' });
  it.each([
    [{ message_count: 1 }, null],
    [{ message_count: 2, participants: [bo, cy] }, { faces: ['Cy Dunn'], text: `1 reply · ${clock}` }],
    [{ message_count: 4, participants: [bo, cy, me] }, { faces: ['Cy Dunn', 'Mia Park'], text: `3 replies · last at ${clock}` }],
    [{ message_count: 3, answered_by: [{ bot: { display_name: 'Triage' } }] }, { faces: ['Triage'], text: `Triage answered · 2 replies · ${clock}` }],
    [{ message_count: 3, answered_by: [{ agent: 'claude', name: 'Claude Code' }, { bot: { display_name: 'Triage' } }] }, { faces: ['Claude Code'], text: `Claude Code and Triage answered · 2 replies · ${clock}` }],
    [{ message_count: 5, answered_by: [{ agent: 'a', name: 'A' }, { agent: 'b', name: 'B' }, { agent: 'c', name: 'C' }] }, { faces: ['A'], text: `A and 2 more answered · 4 replies · ${clock}` }],
  ])('%j', (extra, expected) => {
    const line = replyLine(t(extra), now);
    expect(line && { faces: line.faces.map((f) => f.name), text: line.text }).toEqual(expected);
  });
});

describe('the open thread’s feed', () => {
  it('shows the first message, early decisions, then replies and task events by seq, each decision after its last message', () => {
    const feed = threadFeed({
      messages: [message('m1', 1, '2026-12-18T09:00:00Z'), message('m2', 3, '2026-12-18T09:10:00Z'), message('m3', 6, '2026-12-18T09:30:00Z')],
      task_history: [
        { seq: 4, kind: 'task.created', created_at: '2026-12-18T09:15:00Z', actor: me, payload: {} },
        { seq: 5, kind: 'task.renewed', created_at: '2026-12-18T09:16:00Z', actor: me, payload: {} },
        { seq: 7, kind: 'task.claimed', created_at: '2026-12-18T09:40:00Z', actor: me, payload: {} },
      ],
      decisions: [
        { id: 'late', text: 'x', made_by: me, created_at: '2026-12-18T09:20:00Z' },
        { id: 'early', text: 'x', made_by: me, created_at: '2026-12-18T08:00:00Z' },
        { id: 'last', text: 'x', made_by: me, created_at: '2026-12-18T10:00:00Z' },
      ],
    });
    expect(feed.map((f) => f.key)).toEqual(['m:m1', 'd:early', 'm:m2', 'd:late', 'e:4', 'm:m3', 'd:last', 'e:7']);
  });

  it.each([
    [[], null],
    [['Triage', 'Triage'], 'Triage is answering'],
    [['Triage', 'Claude Code'], 'Triage and Claude Code are answering'],
    [['A', 'B', 'C', 'B'], 'A and 2 others are answering'],
  ])('answering %j', (names, text) => {
    expect(answeringText(names)).toBe(text);
  });
});

describe('a task title from a thread', () => {
  const twoHundred = Array.from({ length: 40 }, (_, i) => `word${i}`).join(' ').slice(0, 200);
  it.each([
    ['@Bo can you   fix\nthe login? It fails on Safari.', 'Bo can you fix the login?'],
    ['Version 2.0 ships soon. Then more', 'Version 2.0 ships soon.'],
    ['email a@b.org please', 'email a@b.org please'],
    ['Wow! Great', 'Wow!'],
  ])('%j gives %j', (source, title) => {
    expect(taskTitleFrom(source)).toBe(title);
  });

  it('cuts a long title without a full stop at a word boundary after at least 60 characters', () => {
    const title = taskTitleFrom(twoHundred);
    expect(title.endsWith('…')).toBe(true);
    const kept = title.slice(0, -1);
    expect(kept.length).toBeGreaterThanOrEqual(60);
    expect(kept.length).toBeLessThanOrEqual(120);
    expect(twoHundred.startsWith(kept + ' ')).toBe(true);
    expect(taskTitleFrom('x'.repeat(200))).toBe(`${'x'.repeat(120)}…`);
  });
});

describe('the mentions view', () => {
  const now = Date.parse('2026-12-18T12:00:00Z');
  const m = (id: string, at: string, state: string, body = `hi ${id}`, title = 'Plan') => ({
    project: { id: 'p', key: 'DEV', name: 'Dev' },
    thread_id: `t-${id}`,
    thread_title: title,
    message: { id, body, author: bo, mentions: [me], created_at: at },
    state,
  });
  const list = parseMentions({
    mentions: [
      m('old-read', '2026-12-14T12:00:00Z', 'read'),
      m('new-old', '2026-12-13T12:00:00Z', 'new'),
      m('done', '2026-12-18T11:00:00Z', 'done'),
      m('fresh-read', '2026-12-17T13:00:00Z', 'read', '@Mia Park, look at this'),
    ],
  });

  it('keeps those not done, newest first, new or recent first and the rest under "Earlier this week"', () => {
    const g = mentionGroups(list, '', now);
    expect(g.recent.map((x) => x.message.id)).toEqual(['fresh-read', 'new-old']);
    expect(g.earlier.map((x) => x.message.id)).toEqual(['old-read']);
    expect(mentionGroups(list, 'LOOK', now).recent.map((x) => x.message.id)).toEqual(['fresh-read']);
    expect(newMentions(list)).toBe(1);
  });

  it('drops a leading mention from the row’s body', () => {
    expect(mentionLine(list[3]!)).toBe('Dev · Plan · “look at this”');
  });

  it.each([
    ['2026-12-18T11:59:50Z', 'now'],
    ['2026-12-18T11:15:00Z', '45m'],
    ['2026-12-18T07:00:00Z', '5h'],
    ['2026-12-17T06:00:00Z', '1d'],
  ])('time %s reads %s', (at, text) => {
    expect(mentionTime(at, now)).toBe(text);
  });

  it('picks the clicked mention, else the address’s thread, else the first', () => {
    expect(pickedMention(list, 'done', 't-new-old')?.message.id).toBe('done');
    expect(pickedMention(list, null, 't-new-old')?.message.id).toBe('new-old');
    expect(pickedMention(list, null, null)?.message.id).toBe('old-read');
  });
});
