import { afterEach, describe, expect, it, vi } from 'vitest';
import type { InboxAnswer } from '../../../core/api/types.ts';
import { conversationNotices, freshSeen, inboxNotices, pickNotices } from './build.ts';
import { showNotices } from './notifier.ts';

const STO = { id: 'p1', key: 'STO', name: 'Storefront' };
const empty: InboxAnswer = { items: [], memory: [], permissions: [], secrets: [], pulls: [], mentions: [] };
const task = (updated_at: string, extra: Record<string, unknown> = {}) => ({ id: 't1', number: 4, key: 'STO-4', title: 'Badge copy', updated_at, ...extra });

const full: InboxAnswer = {
  items: [
    { reason: 'blocked_on_you', task: task('2026-12-18T07:00:00Z'), project: STO },
    { reason: 'ready_for_you', task: { ...task('2026-12-18T07:05:00Z'), id: 't2', key: 'STO-5', title: 'Copy' }, project: STO },
  ],
  memory: [{ project: STO, count: 2, tasks: [], newest_at: '2026-12-18T06:00:00Z' }],
  permissions: [{ session_id: 's1', request_id: 'r1', title: 'npm test', options: [], agent: 'claude-code', project: STO }],
  secrets: [{ request: { id: 'sr1', session_id: 's2', names: ['A', 'B'], every: false, agent: 'codex' }, project: STO }],
  pulls: [{ session_id: 's3', number: 2, project: STO }],
  mentions: [
    { project: STO, thread_id: 'th', thread_title: 'Prices', message: { id: 'm1', author: { id: 'u', display_name: 'Tomás Ferreira' }, body: 'hi' }, state: 'new' },
    { project: STO, thread_id: 'th', thread_title: 'Prices', message: { id: 'm2', author: null, body: 'hi' }, state: 'read' },
  ],
};

describe('notices of the inbox', () => {
  it('gives each item its key, kind, title and body', () => {
    expect(inboxNotices(full).map((n) => [n.key, n.kind, n.title, n.body])).toEqual([
      ['s:sr1', 'secrets', 'Codex asks for Prod secrets', 'A, B · Storefront'],
      ['p:s1:r1', 'approvals', 'Claude Code asks before a step', 'npm test · Storefront'],
      ['t:t1:blocked_on_you:2026-12-18T07:00:00Z', 'questions', 'STO-4 waits on your answer', 'Badge copy · Storefront'],
      ['r:p1:2026-12-18T06:00:00Z', 'record', 'Memory waits for your review', 'Storefront'],
      ['m:m1', 'mentions', 'Tomás Ferreira mentioned you', 'Prices · Storefront'],
      ['t:t2:ready_for_you:2026-12-18T07:05:00Z', 'ready', 'STO-5 is ready for you', 'Copy · Storefront'],
    ]);
    const every = inboxNotices({ ...empty, secrets: [{ request: { id: 'sr2', session_id: 's', every: true, names: [] }, project: STO }] });
    expect(every[0].body).toBe('Every Prod secret · Storefront');
  });

  it('a task whose updated_at changes gets a new key', () => {
    const before = inboxNotices({ ...empty, items: [{ reason: 'ready_for_you', task: task('2026-12-18T07:00:00Z'), project: STO }] })[0].key;
    const after = inboxNotices({ ...empty, items: [{ reason: 'ready_for_you', task: task('2026-12-18T09:00:00Z'), project: STO }] })[0].key;
    expect(after).not.toBe(before);
  });
});

describe('conversation notices', () => {
  const now = Date.parse('2026-12-18T08:00:00Z');
  it.each([
    ['one unread', { unread: 1, muted: null }, ['d:c1:2026-12-18T07:59:00Z', 'Ann Lee', 'Sent you a message']],
    ['three unread', { unread: 3, muted: null }, ['d:c1:2026-12-18T07:59:00Z', 'Ann Lee', 'Sent you 3 messages']],
    ['read', { unread: 0, muted: null }, null],
    ['muted for good', { unread: 2, muted: {} }, null],
    ['muted until later', { unread: 2, muted: { until: '2026-12-18T09:00:00Z' } }, null],
    ['a mute that ran out', { unread: 2, muted: { until: '2026-12-18T07:00:00Z' } }, ['d:c1:2026-12-18T07:59:00Z', 'Ann Lee', 'Sent you 2 messages']],
  ])('%s', (_, extra, want) => {
    const notices = conversationNotices([{ id: 'c1', with: { id: 'u2', display_name: 'Ann Lee' }, last_at: '2026-12-18T07:59:00Z', ...extra }], now);
    expect(notices.map((n) => [n.key, n.title, n.body])).toEqual(want ? [want] : []);
    if (want) expect(notices[0].place).toEqual({ to: 'person', userId: 'u2', conversationId: 'c1' });
  });
});

describe('which new keys are shown', () => {
  const all = { kinds: ['approvals', 'secrets', 'questions', 'mentions', 'ready', 'record', 'direct'], background: false };
  const one = (key: string, kind: 'questions' | 'record' = 'questions') => ({ key, kind, title: key, body: '', place: { to: 'inbox' as const } });

  it('the first answer only records, and a key seen before is never shown again', () => {
    const keys = freshSeen();
    expect(pickNotices(keys, 'inbox', [one('a')], all, false, true)).toEqual([]);
    expect(pickNotices(keys, 'inbox', [one('a'), one('b')], all, false, true).map((n) => n.key)).toEqual(['b']);
    expect(pickNotices(keys, 'inbox', [one('a'), one('b')], all, false, true)).toEqual([]);
    // Gone and back: still seen.
    pickNotices(keys, 'inbox', [], all, false, true);
    expect(pickNotices(keys, 'inbox', [one('a')], all, false, true)).toEqual([]);
    // Each source has its own first answer.
    expect(pickNotices(keys, 'direct', [one('d')], all, false, true)).toEqual([]);
  });

  it.each([
    ['a chosen kind, in the background', all, false, true, ['n']],
    ['a kind not chosen', { ...all, kinds: ['approvals'] }, false, true, []],
    ['background only, while looking', { ...all, background: true }, true, true, []],
    ['background only, away', { ...all, background: true }, false, true, ['n']],
    ['also while looking', all, true, true, ['n']],
    ['the system does not allow notices', all, false, false, []],
  ])('%s', (_, choice, looking, allowed, shown) => {
    const keys = freshSeen();
    pickNotices(keys, 'inbox', [], choice, looking, allowed);
    expect(pickNotices(keys, 'inbox', [one('n')], choice, looking, allowed).map((n) => n.key)).toEqual(shown);
    // Recorded either way: never shown later.
    expect(pickNotices(keys, 'inbox', [one('n')], all, false, true)).toEqual([]);
  });
});

describe('the notifier', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('shows each notice with its key as tag; a click focuses the window, opens the place and closes it', () => {
    const made: { title: string; options: NotificationOptions; onclick: (() => void) | null; close: () => void }[] = [];
    class FakeNotification {
      onclick: (() => void) | null = null;
      close = vi.fn();
      constructor(public title: string, public options: NotificationOptions) {
        made.push(this);
      }
    }
    vi.stubGlobal('Notification', FakeNotification);
    const focus = vi.spyOn(window, 'focus').mockImplementation(() => undefined);
    const opened: string[] = [];
    showNotices([{ key: 'm:m1', kind: 'mentions', title: 'Ann mentioned you', body: 'Prices · Storefront', place: { to: 'inbox' } }], (n) => opened.push(n.key));
    expect(made.map((n) => [n.title, n.options])).toEqual([['Ann mentioned you', { body: 'Prices · Storefront', tag: 'm:m1' }]]);
    made[0].onclick!();
    expect(focus).toHaveBeenCalled();
    expect(opened).toEqual(['m:m1']);
    expect(made[0].close).toHaveBeenCalled();
  });
});
