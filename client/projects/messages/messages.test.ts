import { describe, expect, it, vi } from 'vitest';
import { mayDelete, mayEdit, messageName, parseMessage, reactionOn, reactionTip } from './message.ts';
import { askedNames, messageMarks } from './message-marks.ts';
import { EMOJI_GROUPS, findEmoji } from './emoji.ts';
import { agentCandidates, botCandidates, peopleCandidates, taskCandidates } from './mention-sources.ts';
import { askList, insertAt, insertPick, mentionQuery, suggest, type Candidate, type Sources } from './mentions.ts';

const ann: Candidate = { kind: 'person', id: 'u-ann', name: 'Ann' };
const annLee: Candidate = { kind: 'person', id: 'u-lee', name: 'Ann Lee' };
const bot: Candidate = { kind: 'bot', id: 'b1', name: 'Triage' };
const agent: Candidate = { kind: 'agent', id: 'm1/claude', name: 'Claude Code', ask: { machine_id: 'm1', agent: 'claude', folder: '/src' } };

describe('the "@" word at the caret', () => {
  it.each([
    ['@an', 3, { start: 0, word: 'an' }],
    ['hi @an', 6, { start: 3, word: 'an' }],
    ['hi @', 4, { start: 3, word: '' }],
    ['mail a@b', 8, null],
    ['hi @an x', 8, null],
    ['@' + 'a'.repeat(31), 32, null],
    ['@' + 'a'.repeat(30), 31, { start: 0, word: 'a'.repeat(30) }],
    ['@a@b', 4, null],
    ['no at', 5, null],
  ])('%j at %i', (text, caret, expected) => {
    expect(mentionQuery(text, caret)).toEqual(expected);
  });
});

describe('suggestions', () => {
  const many = Array.from({ length: 9 }, (_, i): Candidate => ({ kind: 'person', id: `p${i}`, name: `Pat ${i}` }));
  const sources: Sources = {
    people: [ann, annLee, ...many],
    bots: [bot],
    agents: [agent],
    tasks: [{ kind: 'task', id: 't1', name: 'DEV-4', title: 'Annual report', state: 'open' }],
  };
  it('groups matches by kind, at most six in a group, tasks by key or title', () => {
    expect(suggest('ann', sources).map((g) => [g.name, g.items.map((c) => c.name)])).toEqual([
      ['People', ['Ann', 'Ann Lee']],
      ['Tasks', ['DEV-4']],
    ]);
    expect(suggest('pat', sources)[0]?.items).toHaveLength(6);
    expect(suggest('', sources).map((g) => g.name)).toEqual(['People', 'Bots', 'Your agents', 'Tasks']);
    expect(suggest('dev-4', sources).map((g) => g.name)).toEqual(['Tasks']);
  });

  it('inserts "@<name> " for people and "<KEY> " for tasks, in place of the typed word', () => {
    const q = mentionQuery('hi @an there', 6)!;
    expect(insertPick('hi @an there', q, annLee, 6)).toEqual({ text: 'hi @Ann Lee  there', caret: 12 });
    expect(insertPick('@de', mentionQuery('@de', 3)!, sources.tasks[0]!, 3)).toEqual({ text: 'DEV-4 ', caret: 6 });
    expect(insertAt('hi', 2, '@', true)).toEqual({ text: 'hi @', caret: 4 });
    expect(insertAt('hi ', 3, '@', true)).toEqual({ text: 'hi @', caret: 4 });
    expect(insertAt('', 0, '@', true)).toEqual({ text: '@', caret: 1 });
    expect(insertAt('ab', 1, '🎉', false)).toEqual({ text: 'a🎉b', caret: 3 });
  });
});

describe('the ask list on send', () => {
  it.each([
    ['@Ann Lee and @Triage, ask @Claude Code', [annLee, bot, agent], { mentions: ['u-lee'], bots: ['b1'], agents: [agent.kind === 'agent' ? agent.ask : null] }],
    ['Ann Lee, the "@" was deleted', [annLee], { mentions: [], bots: [], agents: [] }],
    ['@Ann Lee only', [ann, annLee], { mentions: ['u-lee'], bots: [], agents: [] }],
    ['@Ann and @Ann Lee', [ann, annLee, ann], { mentions: ['u-ann', 'u-lee'], bots: [], agents: [] }],
    ['@Annabel', [ann], { mentions: [], bots: [], agents: [] }],
  ])('%s', (text, picked, expected) => {
    expect(askList(text, picked)).toEqual(expected);
  });
});

describe('where suggestions come from', () => {
  it('offers members but not the reader or guests, with presence when known', () => {
    const members = [
      { user: { id: 'me', display_name: 'Me Myself' }, role: 'admin' },
      { user: { id: 'g', display_name: 'Guest Person' }, role: 'guest' },
      { user: { id: 'a', display_name: 'Ann Lee' }, role: 'member' },
      { user: { id: 'b', display_name: 'Bo' }, role: 'admin' },
    ];
    expect(peopleCandidates(members, 'me', new Set(['a']))).toEqual([
      { kind: 'person', id: 'a', name: 'Ann Lee', note: 'here now' },
      { kind: 'person', id: 'b', name: 'Bo', note: 'away' },
    ]);
    expect(peopleCandidates(members, 'me', null)[0]).not.toHaveProperty('note');
  });

  it('offers enabled answering bots open to the project or the reader’s own, noted by their job', () => {
    const bots = [
      { id: 'b1', name: 'Open', enabled: true, audience: 'project', job: '\n  Triage every new bug report that comes into the project today\nmore' },
      { id: 'b2', name: 'Mine', enabled: true, owner: { id: 'me' }, job: 'Short' },
      { id: 'b3', name: 'Theirs', enabled: true, owner: { id: 'x' }, job: 'x' },
      { id: 'b4', name: 'Off', enabled: false, audience: 'project', job: 'x' },
      { id: 'b5', name: 'Quiet', enabled: true, audience: 'project', answers_messages: false, job: 'x' },
    ];
    expect(botCandidates(bots, 'me')).toEqual([
      { kind: 'bot', id: 'b1', name: 'Open', note: 'Triage every new bug report that comes i…' },
      { kind: 'bot', id: 'b2', name: 'Mine', note: 'Short' },
    ]);
  });

  it('offers each agent once from online machines that share a folder, the remembered machine first', () => {
    const machines = [
      { id: 'm1', online: true, shares: ['/a'], agents: [{ id: 'claude', name: 'Claude Code' }, { id: 'codex', name: 'Codex' }] },
      { id: 'm2', online: true, shares: ['/b', '/c'], agents: [{ id: 'claude', name: 'Claude Code' }] },
      { id: 'm3', online: false, shares: ['/d'], agents: [{ id: 'gemini', name: 'Gemini CLI' }] },
      { id: 'm4', online: true, shares: [], agents: [{ id: 'kiro', name: 'Kiro' }] },
    ];
    expect(agentCandidates(machines, 'm2').map((c) => (c.kind === 'agent' ? [c.name, c.ask.machine_id, c.ask.folder] : null))).toEqual([
      ['Claude Code', 'm2', '/b'],
      ['Codex', 'm1', '/a'],
    ]);
  });

  it('offers open tasks newest first', () => {
    const t = (key: string, state: string, day: number) => ({ id: key, key, title: key, state, created_at: `2026-01-0${day}T00:00:00Z` });
    expect(taskCandidates([t('A-1', 'open', 1), t('A-2', 'completed', 2), t('A-3', 'cancelled', 3), t('A-4', 'claimed', 4)]).map((c) => c.name)).toEqual(['A-4', 'A-1']);
  });
});

describe('the emoji set', () => {
  it('starts with the often used group', () => {
    expect(EMOJI_GROUPS[0]?.name).toBe('Often used');
    expect(EMOJI_GROUPS[0]?.emoji.map((e) => e.code)).toEqual(['+1', 'white_check_mark', 'tada', 'eyes', 'heart', 'pray', 'smile', 'rocket', 'fire']);
    expect(EMOJI_GROUPS[1]?.name).toBe('Smileys and people');
  });

  it.each([
    [':tada', ['🎉']],
    ['PARTY', ['🎉', '🥳']],
    ['+1', ['👍']],
    [':rocket:', ['🚀']],
    ['zzzz', []],
  ])('finds %s by name or short code', (query, chars) => {
    expect(findEmoji(query).flatMap((g) => g.emoji.map((e) => e.char))).toEqual(chars);
  });
});

describe('names, reactions and marks of a message', () => {
  const me = { id: 'me', display_name: 'Mia Park' };
  const bo = { id: 'bo', display_name: 'Bo Stone' };
  const agentName = (id: string) => (id === 'claude' ? 'Claude Code' : id);
  it.each([
    [{ author: bo, agent: null, bot: null }, { name: 'Bo', pill: null, note: null }],
    [{ author: me, agent: null, bot: null }, { name: 'you', pill: null, note: null }],
    [{ author: null, agent: null, bot: null }, { name: 'Someone', pill: null, note: null }],
    [{ author: null, agent: null, bot: { id: 'b', display_name: 'Triage' } }, { name: 'Triage', pill: 'bot', note: null }],
    [{ author: me, agent: 'claude', bot: null }, { name: 'Claude Code', pill: null, note: 'your agent' }],
    [{ author: bo, agent: 'claude', bot: null }, { name: 'Claude Code', pill: null, note: "Bo's agent" }],
  ])('%j is shown as %j', (m, expected) => {
    expect(messageName(m, 'me', agentName)).toEqual(expected);
  });

  it('may edit only own messages a person wrote; may delete own ones', () => {
    expect(mayEdit({ author: me, agent: null, bot: null }, 'me')).toBe(true);
    expect(mayEdit({ author: me, agent: 'claude', bot: null }, 'me')).toBe(false);
    expect(mayEdit({ author: bo, agent: null, bot: null }, 'me')).toBe(false);
    expect(mayDelete({ author: me, bot: null }, 'me')).toBe(true);
    expect(mayDelete({ author: bo, bot: null }, 'me')).toBe(false);
  });

  it.each([
    [[bo], 'Bo reacted with 🎉', true],
    [[me], 'You reacted with 🎉', false],
    [[bo, me], 'Bo and you reacted with 🎉', false],
    [[bo, { id: 'c', display_name: 'Cy' }, me], 'Bo, Cy and you reacted with 🎉', false],
  ])('reaction by %j: tip "%s", pressing adds: %s', (people, tip, adds) => {
    const r = { emoji: '🎉', people };
    expect(reactionTip(r, 'me')).toBe(tip);
    expect(reactionOn([r], '🎉', 'me')).toBe(adds);
    expect(reactionOn([r], '👍', 'me')).toBe(true);
  });

  it('marks mentioned people, asked bots and agents, and open task keys', () => {
    const open = vi.fn();
    const marks = messageMarks({ mentions: [bo] }, [{ key: 'DEV-2', title: 'Fix login' }], open, askedNames({ bots: [{ name: 'Triage' }], agents: [{ agent: 'claude' }] }, agentName));
    expect(marks.map((m) => [m.kind, m.text])).toEqual([
      ['person', '@Bo Stone'],
      ['person', '@Triage'],
      ['person', '@Claude Code'],
      ['task', 'DEV-2'],
    ]);
    marks[3]?.open?.();
    expect(open).toHaveBeenCalledWith('DEV-2');
  });

  it('reads loose messages into typed ones', () => {
    const m = parseMessage({ id: 'm1', seq: 4, author: bo, body: 'hi', reactions: [{ emoji: '👍', people: [me, 'x'] }, { people: [] }], reply_to: { author: null, body: null }, mentions: 'no' });
    expect(m).toMatchObject({ id: 'm1', seq: 4, author: bo, agent: null, bot: null, body: 'hi', mentions: [], reactions: [{ emoji: '👍', people: [me] }], reply_to: { id: null, author: null, body: null } });
    expect(parseMessage({ body: 'no id' })).toBeNull();
  });
});
