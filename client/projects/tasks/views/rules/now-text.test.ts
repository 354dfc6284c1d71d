import { describe, expect, it } from 'vitest';
import { ANA, aLive, aTask, factsOf, ME, NOW, TODAY } from './fixtures.ts';
import { afterText, ageText, dueText, nowText } from './now-text.ts';
import { sessionFacts, type TaskFacts } from './session-facts.ts';
import type { BoardTask } from './task-record.ts';

const min = 60_000;
const at = (ms: number) => new Date(NOW + ms).toISOString();

describe('short texts', () => {
  it('a claimed task with a due date shows its lease instead', () => {
    expect(dueText({ due_on: TODAY, state: 'claimed', lease_expires_at: at(30 * min) }, NOW)?.text).toBe('lease 30m');
    expect(dueText({ due_on: '2026-12-17', state: 'ready', lease_expires_at: at(30 * min) }, NOW)?.text).toBe('Tomorrow');
    expect(dueText({ due_on: null, state: 'claimed', lease_expires_at: at(30 * min) }, NOW)).toBeNull();
  });

  it.each<[number, string]>([
    [0, 'now'],
    [59_000, 'now'],
    [5 * min + 59_000, '5 min'],
    [119 * min, '1 h'],
    [47 * 60 * min, '1 d'],
  ])('changed %i ms ago reads %s', (ms, expected) => {
    expect(ageText(at(-ms), NOW)).toBe(expected);
  });

  it('After names the open needs, or all of them once every one is completed, with unknown keys made up', () => {
    const list = new Map<number, Pick<BoardTask, 'key' | 'state'>>([
      [1, { key: 'NW-1', state: 'completed' }],
      [2, { key: 'NW-2', state: 'ready' }],
      [3, { key: 'NW-3', state: 'claimed' }],
    ]);
    expect(afterText({ needs: [1, 2, 3, 9] }, list, 'NW')).toEqual({ text: 'After NW-2, NW-3 and NW-9', left: 3 });
    expect(afterText({ needs: [1] }, list, 'NW')).toEqual({ text: 'After NW-1', left: 0 });
  });
});

describe('the Now text', () => {
  const byNumber = new Map<number, Pick<BoardTask, 'key' | 'state'>>([[1, { key: 'NW-1', state: 'ready' }]]);
  const started = at(-12 * min);
  const cases: [string, Partial<BoardTask>, Partial<TaskFacts>, string, string?][] = [
    ['completed with a report', { state: 'completed' }, { reports: 1 }, 'Report posted'],
    ['failed', { state: 'failed' }, {}, 'Failed'],
    ['cancelled', { state: 'cancelled' }, {}, 'Cancelled'],
    ['blocked on me', { state: 'blocked', blocked_on: ME, block_reason: 'Keep them?' }, {}, 'Asks you: Keep them?'],
    ['blocked on another', { state: 'blocked', blocked_on: ANA, block_reason: 'Keep them?' }, {}, 'Keep them?'],
    ['waiting', { state: 'waiting', needs: [1] }, {}, 'After NW-1'],
    ['running', { state: 'claimed' }, { live: aLive({ startedAt: started }) }, 'Coder is working · 12 min'],
    ['my session asks with an ask', { state: 'claimed' }, { live: aLive({ state: 'waiting_on_you', startedAt: started, ask: { kind: 'run', target: 'npm test' } }) }, 'Waiting on you: run npm test · 12 min'],
    ['my session asks', { state: 'claimed' }, { live: aLive({ state: 'waiting_on_you', startedAt: at(-90 * min) }) }, 'Coder asks you something · 1 h'],
    ['another’s session waits', { state: 'claimed' }, { live: aLive({ state: 'waiting_on_you', owner: ANA, startedAt: at(-10_000) }) }, 'Coder waits on Ana · 1 min'],
    ['private', { state: 'claimed' }, { live: aLive({ state: 'private', owner: ANA, startedAt: started }) }, 'Private session · 12 min', 'Ana’s private session · 12 min'],
    ['my private', { state: 'claimed' }, { live: aLive({ state: 'private', startedAt: started }) }, 'Private session · 12 min', 'Your private session · 12 min'],
    ['offline', { state: 'claimed' }, { live: aLive({ state: 'offline', startedAt: started }) }, 'Its machine is offline · 12 min'],
    ['idle, mine', { state: 'claimed' }, { live: aLive({ state: 'idle', startedAt: started }) }, 'Coder finished its turn · 12 min', 'Coder finished its turn · your turn · 12 min'],
    ['idle, another’s', { state: 'claimed' }, { live: aLive({ state: 'idle', owner: ANA, startedAt: started }) }, 'Coder finished its turn · 12 min', 'Coder finished its turn · Ana’s turn · 12 min'],
    ['ready with past sessions', { state: 'ready' }, { sessions: 2 }, '2 sessions before'],
    ['claimed without session', { state: 'claimed' }, { sessions: 1 }, '1 session before'],
    ['fresh', { state: 'ready' }, {}, 'no session yet'],
  ];
  it.each(cases)('%s', (_, over, f, list, card) => {
    const ctx = { meId: ME.id, facts: factsOf([[5, f]]) };
    const task = aTask({ number: 5, ...over });
    expect(nowText({ task, ctx, byNumber, projectKey: 'NW', now: NOW })).toBe(list);
    expect(nowText({ task, ctx, byNumber, projectKey: 'NW', now: NOW, card: true })).toBe(card ?? list);
  });
});

describe('session facts', () => {
  it('counts sessions, owners and reports, and takes the first live one', () => {
    const open = (id: string, state: string, owner = ME, task = 4) => ({
      visibility: 'open',
      session: { id, state, owner, agent: 'coder', agent_name: null, task: { number: task }, created_at: '2026-12-16T10:00:00Z' },
    });
    const items = [
      open('s1', 'ended'),
      { visibility: 'private', id: 's2', state: 'running', owner: ANA, agent: 'coder', task: { number: 4 }, created_at: '2026-12-16T11:00:00Z' },
      open('s3', 'idle'),
      open('s4', 'running', ANA, 7),
      { visibility: 'open', session: { id: 's5', state: 'running', owner: ME, task: null } },
    ];
    const facts = sessionFacts(items, [{ task: { number: 7 } }, { task: null }], (agent) => agent.toUpperCase());
    const four = facts.get(4)!;
    expect(four.sessions).toBe(3);
    expect(four.owners.map((o) => o.id)).toEqual([ME.id, ANA.id]);
    expect(four.live).toMatchObject({ id: null, state: 'private', owner: { id: ANA.id }, agentName: 'CODER' });
    expect(facts.get(7)).toMatchObject({ sessions: 1, reports: 1, live: { id: 's4', state: 'running' } });
    expect([...facts.keys()].sort()).toEqual([4, 7]);
  });
});
