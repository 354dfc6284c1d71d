import { describe, expect, it } from 'vitest';
import { conversationNotice, isMutedNow, parseConversationList, reconcileConversations, unreadUnmuted } from './conversation-list.ts';
import { feedRows, isGrouped, matchesSearch, searchWords, shouldRead } from './feed.ts';
import { parseDetail, type DirectMessage } from './messages.ts';
import { boxPlaceholder, cardText, plainQuote, muteBody, muteChoice, muteTip, taskFromMessage, threadBody, threadTitle } from './words.ts';

const robin = { id: 'u1', display_name: 'Robin Hale' };
const maya = { id: 'u2', display_name: 'Maya Lindqvist' };
const at = (h: number, m: number, day = 18) => new Date(2026, 11, day, h, m).toISOString();
const msg = (id: string, seq: number, author: typeof robin | null, created: string, extra: Partial<DirectMessage> = {}): DirectMessage => ({
  id, seq, author, body: `body ${id}`, files: [], cards: [], reactions: [], reply_to: null, edited_at: null, deleted: false, created_at: created, ...extra,
});

describe('conversation list', () => {
  const now = Date.parse('2026-12-18T12:00:00Z');
  const list = parseConversationList({
    conversations: [
      { id: 'c1', with: maya, unread: 2, muted: null, last_at: 'x', last_seq: 5 },
      { id: 'c2', with: robin, unread: 1, muted: {}, last_at: 'y' },
      { id: 'c3', with: robin, unread: 3, muted: { until: '2026-12-18T11:00:00Z' }, last_at: 'z' },
      { id: 'c4', with: robin, unread: 4, muted: { until: '2026-12-18T13:00:00Z' }, last_at: 'z' },
      { id: 'bad' },
      'junk',
    ],
  });

  it('parses what it can and leaves out what is not a conversation', () => {
    expect(list.map((c) => c.id)).toEqual(['c1', 'c2', 'c3', 'c4']);
    expect(list[1].muted).toEqual({ until: null });
  });

  it('keeps the objects of conversations that did not change, and the whole list when nothing did', () => {
    const again = parseConversationList({ conversations: [
      { id: 'c3', with: robin, unread: 3, muted: { until: '2026-12-18T11:00:00Z' }, last_at: 'z' },
      { id: 'c1', with: maya, unread: 3, muted: null, last_at: 'x2', last_seq: 6 },
      { id: 'c2', with: robin, unread: 1, muted: {}, last_at: 'y' },
      { id: 'c4', with: robin, unread: 4, muted: { until: '2026-12-18T13:00:00Z' }, last_at: 'z' },
    ] });
    const kept = reconcileConversations(list, again);
    expect(kept.map((c) => c.id)).toEqual(['c3', 'c1', 'c2', 'c4']);
    expect(kept[0]).toBe(list[2]);
    expect(kept[1]).not.toBe(list[0]);
    expect(kept[1].unread).toBe(3);
    expect(kept[2]).toBe(list[1]);
    expect(reconcileConversations(list, parseConversationList({ conversations: list }))).toBe(list);
  });

  it.each([
    [null, false],
    [{ until: null }, true],
    [{ until: '2026-12-18T11:59:59Z' }, false],
    [{ until: '2026-12-18T12:00:01Z' }, true],
  ])('mute %j counts as muted: %s', (muted, expected) => {
    expect(isMutedNow(muted, now)).toBe(expected);
  });

  it('counts unread conversations whose mute ended, and keys notices by the last message', () => {
    expect(unreadUnmuted(list, now).map((c) => c.id)).toEqual(['c1', 'c3']);
    expect(conversationNotice(list[0])).toEqual({ key: 'd:c1:x', title: 'Maya Lindqvist', body: 'Sent you 2 messages' });
    expect(conversationNotice({ ...list[0], unread: 1 }).body).toBe('Sent you a message');
  });
});

describe('feed', () => {
  it.each([
    ['4 minutes apart', at(10, 0), at(10, 4), true],
    ['6 minutes apart', at(10, 0), at(10, 6), false],
    ['across midnight', at(23, 58, 17), at(0, 1, 18), false],
  ])('groups two messages of one person %s: %s', (_what, first, second, grouped) => {
    expect(isGrouped(msg('a', 1, maya, first), msg('b', 2, maya, second), null)).toBe(grouped);
  });

  it('never groups another author or the first new message', () => {
    expect(isGrouped(msg('a', 1, maya, at(10, 0)), msg('b', 2, robin, at(10, 1)), null)).toBe(false);
    expect(isGrouped(msg('a', 1, maya, at(10, 0)), msg('b', 2, maya, at(10, 1)), 'b')).toBe(false);
  });

  const messages = [
    msg('a', 1, maya, at(9, 0, 17)),
    msg('b', 2, robin, at(10, 0)),
    msg('gone', 3, maya, at(10, 1), { deleted: true }),
    msg('c', 4, maya, at(10, 2)),
    msg('d', 5, robin, at(10, 3)),
    msg('e', 6, maya, at(10, 4), { files: [{ id: 'f', name: 'Chart.png', size: 1, content_type: 'image/png' }] }),
  ];

  it('puts day headings, one "new" divider before the first new message of the other person, and groups the rest', () => {
    const rows = feedRows(messages, { readerId: 'u1', newLine: 2, search: '' });
    expect(rows.map((r) => (r.kind === 'message' ? `${r.key}${r.grouped ? '+' : ''}` : r.kind === 'new' ? `new${r.count}` : 'day'))).toEqual([
      'day', 'a', 'day', 'b', 'new2', 'c', 'd', 'e',
    ]);
  });

  it('shows no divider while searching, and finds words in bodies and file names but not in closed cards', () => {
    const rows = feedRows(messages, { readerId: 'u1', newLine: 2, search: 'chart' });
    expect(rows.filter((r) => r.kind !== 'day').map((r) => r.key)).toEqual(['e']);
    const closed = msg('x', 9, maya, at(11, 0), { body: '', cards: [{ kind: 'closed', of: 'task', sender_owns: false }] });
    expect(matchesSearch(closed, searchWords('task'))).toBe(false);
    expect(matchesSearch(msg('y', 1, maya, at(1, 1), { body: 'Ship the Cart' }), searchWords(' cart  ship '))).toBe(true);
  });

  it.each([
    [5, 3, true, false, true],
    [5, 5, true, false, false],
    [5, 3, false, false, false],
    [5, 3, true, true, false],
  ])('last %i read %i visible %s held unread %s: reads %s', (last, read, visible, held, expected) => {
    expect(shouldRead(last, read, visible, held)).toBe(expected);
  });
});

describe('words', () => {
  const now = new Date(2026, 11, 18, 12, 0).getTime();
  it.each([
    [null, 'off', 'Mute this conversation'],
    [{ until: null }, 'always', 'Muted until you turn it back on'],
    [{ until: new Date(now + 70 * 60_000).toISOString() }, 'hour', 'Muted until 1:10 PM'],
    [{ until: new Date(2026, 11, 19, 8, 0).toISOString() }, 'tomorrow', 'Muted until tomorrow 8:00 AM'],
    [{ until: new Date(now - 60_000).toISOString() }, 'off', 'Mute this conversation'],
  ])('mute %j is "%s" with tip "%s"', (muted, choice, tip) => {
    expect(muteChoice(muted, now)).toBe(choice);
    expect(muteTip(muted, now)).toBe(tip);
  });

  it('mutes until tomorrow at eight, local time', () => {
    const body = muteBody('tomorrow', now);
    expect(body).toEqual({ mute: 'until', until: new Date(2026, 11, 19, 8, 0).toISOString() });
    expect(muteBody('hour', now)).toEqual({ mute: 'until', until: new Date(now + 3600_000).toISOString() });
  });

  it.each([
    ['# Fix the cart\n\nIt empties.', 'Fix the cart', 'It empties.'],
    ['\n  > - * quoted line\nrest', 'quoted line', 'rest'],
    ['x'.repeat(300), 'x'.repeat(200), ''],
  ])('a task from %j', (body, title, description) => {
    expect(taskFromMessage(body)).toEqual({ title, description });
  });

  it('titles a thread from the first line or the first file, and quotes the other person only when allowed', () => {
    expect(threadTitle('\n## Payments\nmore', 'a.png')).toBe('Payments');
    expect(threadTitle('', 'a.png')).toBe('a.png');
    const quote = { name: 'Maya Lindqvist', at: new Date(now - 3600_000).toISOString(), body: 'one\ntwo' };
    expect(threadBody({ words: 'Look', title: 'T', quote, now })).toBe('Look\n\n**Maya Lindqvist** wrote, today at 11:00 AM:\n\n> one\n> two');
    expect(threadBody({ words: '  ', title: 'T', quote: null, now })).toBe('T');
  });

  it('words cards for the reader', () => {
    const task = { kind: 'task' as const, id: 't', number: 2, key: 'STO-2', title: 'Pay', state: 'claimed', project_key: 'STO', project_name: 'Storefront', made: false, made_by: null, holder: robin, running_on: null };
    expect(cardText(task, 'u1', now)).toEqual({ title: 'STO-2 Pay', line: 'You hold it · in Storefront', pill: 'claimed' });
    expect(cardText({ ...task, holder: maya, running_on: 'Box' }, 'u1', now).line).toBe('Maya holds it · a session is running on Box');
    expect(cardText({ ...task, made: true, made_by: maya }, 'u1', now).line).toBe('Maya made it from this message · in Storefront');
    const session = { kind: 'session' as const, id: 's', title: 'Fonts', agent: 'claude', agent_name: 'Claude Code', owner: maya, state: 'waiting_on_you', machine: 'Box', audience: 'project', project_key: 'STO', project_name: 'Storefront' };
    expect(cardText(session, 'u1', now)).toEqual({ title: 'Fonts', line: 'Maya with Claude Code · Box and whole project', pill: 'Waiting on Maya' });
    expect(cardText({ kind: 'closed', of: 'thread', sender_owns: false }, 'u1', now).title).toBe('A thread you cannot open');
  });

  it.each([
    ['Here, drop-off by step. **Payment** is where we lose people.', 'Here, drop-off by step. Payment is where we lose people.'],
    ['# Title\n> quoted `code` and [a link](https://x.test)', 'Title quoted code and a link'],
  ])('quotes %j on one plain line', (body, plain) => {
    expect(plainQuote(body)).toBe(plain);
  });

  it('words the box for a reply', () => {
    expect(boxPlaceholder(maya, null, 'u1')).toBe('Message Maya');
    expect(boxPlaceholder(maya, { author: robin }, 'u1')).toBe('Reply to yourself');
    expect(boxPlaceholder(maya, { author: maya }, 'u1')).toBe('Reply to Maya');
  });
});

describe('detail', () => {
  it('orders messages by seq and keeps quoted deletions', () => {
    const d = parseDetail({
      conversation: { id: 'c', last_seq: 2, with: maya },
      messages: [msg('b', 2, robin, at(1, 0), { reply_to: { id: 'a', author: maya, body: '', deleted: true } }), msg('a', 1, maya, at(0, 0))],
      read_seq: 1,
      muted: null,
    });
    expect(d?.messages.map((m) => m.id)).toEqual(['a', 'b']);
    expect(d?.messages[1].reply_to).toEqual({ id: 'a', author: maya, body: '', deleted: true });
    expect(parseDetail({ messages: [] })).toBeNull();
  });
});

describe('about', async () => {
  const { cameOut, heldTasks, openSessions } = await import('./about.ts');
  it('lists what the person holds or is blocked on, and their open sessions the reader may open', () => {
    const tasks = { tasks: [
      { key: 'STO-1', number: 1, title: 'a', state: 'claimed', holder: maya },
      { key: 'STO-2', number: 2, title: 'b', state: 'blocked', holder: maya },
      { key: 'STO-3', number: 3, title: 'c', state: 'completed', holder: maya },
      { key: 'STO-4', number: 4, title: 'd', state: 'claimed', holder: robin },
    ] };
    expect(heldTasks(tasks, 'u2', 'STO').map((t) => t.key)).toEqual(['STO-1', 'STO-2']);
    const sessions = { sessions: [
      { id: 's1', title: 'x', state: 'running', owner: maya, audience: 'project' },
      { id: 's2', title: 'y', state: 'idle', owner: maya, audience: 'people', shared_with: [robin] },
      { id: 's3', title: 'z', state: 'ended', owner: maya, audience: 'project' },
      { id: 's4', title: 'w', state: 'idle', owner: maya, audience: 'owner' },
    ] };
    expect(openSessions(sessions, 'u2', 'u1', 'STO').map((s) => [s.id, s.reach])).toEqual([['s1', 'whole project'], ['s2', 'shared with you']]);
  });

  it('gathers made cards and files, newest first, leaving deleted messages out', () => {
    const card = { kind: 'task' as const, id: 't', number: 1, key: 'STO-1', title: 'x', state: 'ready', project_key: 'STO', project_name: 'S', made: true, made_by: robin, holder: null, running_on: null };
    const file = { id: 'f', name: 'a.png', size: 1, content_type: 'image/png' };
    const list = cameOut([
      msg('a', 1, maya, at(9, 0), { files: [file] }),
      msg('b', 2, robin, at(10, 0), { cards: [card, { ...card, id: 'u', made: false }] }),
      msg('c', 3, robin, at(11, 0), { files: [{ ...file, id: 'g' }], deleted: true }),
    ]);
    expect(list.map((x) => (x.kind === 'card' ? x.card.id : x.file.id))).toEqual(['t', 'f']);
  });
});
