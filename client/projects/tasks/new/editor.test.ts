import { describe, expect, it } from 'vitest';
import { blockEntries, mentionMatches, taskMatches, triggerAt } from './editor.ts';

const at = (typed: string) => triggerAt(typed, typed.length);

describe('editor triggers', () => {
  it.each([
    ['/', { kind: 'blocks', start: 0, word: '' }],
    ['Intro\n\n/hea', { kind: 'blocks', start: 7, word: 'hea' }],
    ['Intro\n/li', { kind: 'blocks', start: 6, word: 'li' }],
    ['- item\n/li', null],
    ['text /li', null],
    ['/two words', null],
    ['```\n/code', null],
    ['```\nx\n```\n/co', { kind: 'blocks', start: 10, word: 'co' }],
    ['@', { kind: 'mention', start: 0, word: '' }],
    ['Ask @ad', { kind: 'mention', start: 4, word: 'ad' }],
    ['mail@ad', null],
    ['```\n@ad', null],
  ])('reads %j', (typed, trigger) => {
    expect(at(typed)).toEqual(trigger);
  });

  it('reads the trigger at the caret, not at the end of the text', () => {
    expect(triggerAt('/he\nmore', 3)).toEqual({ kind: 'blocks', start: 0, word: 'he' });
  });

  it('filters the blocks by the typed word and offers the agent only when ready', () => {
    expect(blockEntries('', false, 'WEB').map((b) => b.label)).toEqual([
      'Heading',
      'List',
      'Checklist',
      'Code block',
      'Quote',
      'Picture or file',
      'A reference from the Canvas',
      'Link a task',
      'Mention someone',
    ]);
    expect(blockEntries('', true, 'WEB').at(-1)).toMatchObject({ section: 'Your agent', label: 'Write a checklist' });
    expect(blockEntries('che', true, 'WEB').map((b) => b.label)).toEqual(['Checklist', 'Write a checklist']);
    expect(blockEntries('link', false, 'WEB')).toEqual([{ id: 'task', section: 'Add', label: 'Link a task', hint: 'WEB-' }]);
  });

  it('lists up to eight members by a word of their name, and tasks by key or title', () => {
    const people = Array.from({ length: 10 }, (_, i) => ({ display_name: `Ann ${i}` })).concat([{ display_name: 'Bob Annson' }]);
    expect(mentionMatches(people, 'ann')).toHaveLength(8);
    expect(mentionMatches(people, 'bo').map((p) => p.display_name)).toEqual(['Bob Annson']);
    const tasks = [
      { key: 'WEB-1', title: 'Login page' },
      { key: 'WEB-12', title: 'Mailer' },
    ];
    expect(taskMatches(tasks, 'web-1').map((t) => t.key)).toEqual(['WEB-1', 'WEB-12']);
    expect(taskMatches(tasks, 'mail').map((t) => t.key)).toEqual(['WEB-12']);
  });
});
