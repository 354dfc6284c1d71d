import { describe, expect, it } from 'vitest';
import { adviceText, foldBits, openQuestion, partsSinceLastPrompt, stepsLabel, turnsOf, type Bit, type TalkEvent } from './bits.ts';
import { emptyDraft, partsFooter, sourceWord, taskNote, whatIsMade, type DraftParts } from './draft-rules.ts';

const T0 = Date.parse('2026-12-18T10:00:00.000Z');
let seq = 0;
const ev = (update: Record<string, unknown> & { type: string }, atSeconds = 0): TalkEvent => ({
  seq: ++seq,
  created_at: new Date(T0 + atSeconds * 1000).toISOString(),
  update,
});
/** A short picture of each bit, so a table row reads as what the page shows. */
const shape = (b: Bit): string => {
  switch (b.kind) {
    case 'you':
      return `you:${b.text}`;
    case 'say':
      return `say:${b.text}`;
    case 'steps':
      return `steps:${b.titles.join('|')}`;
    case 'wrote':
      return `wrote:${b.parts.join('|')}`;
    case 'question':
      return `question:${b.id}${b.answered ? ':answered' : ''}`;
    case 'plan':
      return `plan:${b.id}${b.answered ? ':answered' : ''}`;
    case 'found':
      return `found:${b.id}:${b.items.length}${b.answered ? ':answered' : ''}`;
    case 'advice':
      return `advice:${b.verdict}`;
    case 'permission':
      return `permission:${b.request_id}${b.answered ? ':answered' : ''}`;
    case 'error':
      return `error:${b.message}`;
  }
};

describe('the composer talk as bits', () => {
  it.each<[string, TalkEvent[], string[]]>([
    ['a prompt is a "you" bit', [ev({ type: 'prompt', text: 'A tide log', attached: [] })], ['you:A tide log']],
    ['text runs on into the "say" before it', [ev({ type: 'agent_text', text: 'I read ' }), ev({ type: 'agent_text', text: 'it.' })], ['say:I read it.']],
    [
      'steps gather into one bit until something else comes',
      [ev({ type: 'tool_call', id: 'a', title: 'Read the idea' }), ev({ type: 'tool_call', id: 'b', title: 'Search' }), ev({ type: 'agent_text', text: 'x' }), ev({ type: 'tool_call', id: 'c', title: 'Fetch' })],
      ['steps:Read the idea|Search', 'say:x', 'steps:Fetch'],
    ],
    [
      'parts written are counted once each in one bit',
      [ev({ type: 'draft_part', part: 'goal' }), ev({ type: 'draft_part', part: 'goal' }), ev({ type: 'draft_part', part: 'name' })],
      ['wrote:goal|name'],
    ],
    [
      'a prompt answers every question, plan and findings before it',
      [ev({ type: 'composer_question', id: 'q1', question: 'Who?', options: ['Me'] }), ev({ type: 'lookup_plan', id: 'p1', items: ['x'] }), ev({ type: 'findings', id: 'f1', items: [{ text: 'y' }, { nope: 1 }] }), ev({ type: 'prompt', text: 'Me' }), ev({ type: 'composer_question', id: 'q2', question: 'Size?', options: [] })],
      ['question:q1:answered', 'plan:p1:answered', 'found:f1:1:answered', 'you:Me', 'question:q2'],
    ],
    [
      'a permission is answered once it is resolved',
      [ev({ type: 'permission_request', request_id: 'r1', title: 'Fetch pages', options: [{ id: 'allow', name: 'Allow', kind: 'allow_once' }] }), ev({ type: 'permission_resolved', request_id: 'r1', option_id: 'allow' })],
      ['permission:r1:answered'],
    ],
    [
      'advice and errors are bits; thoughts and usage are not',
      [ev({ type: 'agent_thought', text: 'hm' }), ev({ type: 'advice', verdict: 'make it a project', reason: 'r' }), ev({ type: 'context_usage', used: 1 }), ev({ type: 'error', message: 'Boom' })],
      ['advice:make it a project', 'error:Boom'],
    ],
  ])('%s', (_what, events, expected) => {
    expect(foldBits(events).map(shape)).toEqual(expected);
  });

  it('groups agent bits into turns, starting a new block at each "say" after something else', () => {
    const bits = foldBits([
      ev({ type: 'prompt', text: 'Idea' }),
      ev({ type: 'tool_call', id: 'a', title: 'Read' }),
      ev({ type: 'agent_text', text: 'One' }),
      ev({ type: 'draft_part', part: 'goal' }),
      ev({ type: 'agent_text', text: 'Two' }),
      ev({ type: 'composer_question', id: 'q', question: 'Q', options: [] }),
    ]);
    const turns = turnsOf(bits);
    expect(turns.map((t) => (t.who === 'you' ? 'you' : t.blocks.map((b) => b.map(shape).join(' + '))))).toEqual([
      'you',
      ['steps:Read', 'say:One + wrote:goal', 'say:Two + question:q'],
    ]);
  });

  it.each<[string, string[], number, number | null, string, string, boolean]>([
    ['reading words only', ['Read the idea', 'search the web', 'Fetch 2 pages', 'LIST files'], 0, 4, 'Read first, 4s', '4 steps', false],
    ['anything else worked', ['Read the idea', 'Edit README.md'], 0, 75, 'Worked, 1 min', '2 steps', false],
    ['one step', ['Grep for tides'], 0, null, 'Read first', '1 step', false],
    ['under a second', ['Open the idea'], 0, 0.3, 'Read first, 1s', '1 step', false],
    ['more than six start folded', ['a', 'b', 'c', 'd', 'e', 'f', 'g'], 0, 2, 'Worked, 2s', '7 steps', true],
  ])('a steps bit of %s', (_what, titles, from, to, heading, count, folded) => {
    const events = titles.map((title, i) => ev({ type: 'tool_call', id: `t${i}`, title }, from));
    if (to !== null) events.push(ev({ type: 'tool_update', id: 't0', status: 'completed' }, to));
    const bit = foldBits(events)[0];
    expect(bit.kind === 'steps' && stepsLabel(bit)).toEqual({ heading, count, folded });
  });

  it('shows only the last unanswered question, counted when two or more wait', () => {
    const one = foldBits([ev({ type: 'composer_question', id: 'a', question: 'A', options: [] })]);
    expect(openQuestion(one)).toMatchObject({ bit: { id: 'a' }, place: null });
    const two = foldBits([ev({ type: 'composer_question', id: 'a', question: 'A', options: [] }), ev({ type: 'composer_question', id: 'b', question: 'B', options: [] })]);
    expect(openQuestion(two)).toMatchObject({ bit: { id: 'b' }, place: '2 of 2' });
    expect(openQuestion(foldBits([ev({ type: 'composer_question', id: 'a', question: 'A', options: [] }), ev({ type: 'prompt', text: 'x' })]))).toBeNull();
  });

  it('highlights the parts written since the last prompt', () => {
    const events = [ev({ type: 'draft_part', part: 'goal' }), ev({ type: 'prompt', text: 'x' }), ev({ type: 'draft_part', part: 'audience' }), ev({ type: 'draft_part', part: 'open' })];
    expect([...partsSinceLastPrompt(events)].sort()).toEqual(['audience', 'open']);
  });

  it.each([
    ['make it a project', 'My advice: make it a project'],
    ['drop it', 'My advice: drop it'],
    ['not yet', 'My advice: not yet'],
  ])('advice %s reads %s', (verdict, text) => expect(adviceText(verdict)).toBe(text));
});

const you = (text: string) => ({ text, source: { kind: 'you', name: 'you' } });
const parts = (over: Partial<DraftParts>): DraftParts => ({ ...emptyDraft(), ...over });

describe('the project so far', () => {
  it.each<[string, Partial<DraftParts>, number]>([
    ['an empty draft', {}, 0],
    ['the single lines that are set', { goal: you('g'), smallest: you('s') }, 2],
    ['lists count only when not empty', { not_doing: [], decisions: [you('d')], open: [you('o')], tasks: [{ title: 't', needs: [] }] }, 3],
    ['every part', { goal: you('g'), audience: you('a'), smallest: you('s'), not_doing: [you('n')], decisions: [you('d')], open: [you('o')], tasks: [{ title: 't', needs: [] }] }, 7],
  ])('%s has %s of 7 parts', (_what, over, n) => {
    expect(partsFooter(parts(over))).toBe(`${n} of 7 parts have something. Nothing is made until you create it.`);
  });

  it.each([
    [{ kind: 'you', name: 'you' }, 'you'],
    [{ kind: 'found', name: 'A forum thread' }, 'A forum thread'],
    [{ kind: 'found', name: '' }, 'found'],
    [{ kind: 'agent', name: '' }, 'suggested'],
    [{ kind: 'paper', name: 'The brief' }, 'The brief'],
  ])('a line from %j reads "%s"', (source, word) => expect(sourceWord(source)).toBe(word));

  it.each([
    [[], 'ready'],
    [[1], 'waits for 1'],
    [[1, 2], 'waits for 2'],
  ])('a task needing %j is %s', (needs, note) => expect(taskNote({ title: 't', needs })).toBe(note));
});

describe('what creating the draft makes', () => {
  it.each<[string, Partial<DraftParts>, { what: string; where: string }[]]>([
    ['nothing from an empty draft', {}, []],
    ['the context parts present, in order', { open: [you('o')], goal: you('g'), not_doing: [you('n')] }, [{ what: 'The goal, not doing, what is still open', where: 'Context' }]],
    ['one of each kind', { audience: you('a'), decisions: [you('d')], tasks: [{ title: 't', needs: [] }] }, [
      { what: 'Who it is for', where: 'Context' },
      { what: '1 decision', where: 'Context, Decisions' },
      { what: '1 task', where: 'Tasks: 1 ready, 0 waiting' },
    ]],
    ['tasks counted ready and waiting', { smallest: you('s'), decisions: [you('a'), you('b')], tasks: [{ title: 'a', needs: [] }, { title: 'b', needs: [1] }, { title: 'c', needs: [1, 2] }] }, [
      { what: 'The smallest version', where: 'Context' },
      { what: '2 decisions', where: 'Context, Decisions' },
      { what: '3 tasks', where: 'Tasks: 1 ready, 2 waiting' },
    ]],
  ])('%s', (_what, over, lines) => expect(whatIsMade(parts(over))).toEqual(lines));
});
