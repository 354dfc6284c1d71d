import { describe, expect, it } from 'vitest';
import { describeProjectEvent } from './describe-project-event.ts';

const task = { number: 4, key: 'STO-4', title: 'Search' };
const long = `${'word '.repeat(40)}end`;

describe('record events', () => {
  it.each([
    ['report.posted', { title: 'Sold-out last', task }, { text: 'posted a report: Sold-out last.', chip: 'Report', tone: 'green', task: { number: 4, key: 'STO-4' } }],
    ['report.posted', { title: 'Done!' }, { text: 'posted a report: Done!', chip: 'Report', tone: 'green' }],
    ['decision.recorded', { text: 'Use  tabs\nalways', task }, { text: 'recorded a decision: Use tabs always.', chip: 'Decision', task: { number: 4, key: 'STO-4' } }],
    ['memory.suggested', { text: 'Tabs', agent: 'Claude Code' }, { text: 'Claude Code suggested a memory: Tabs.', chip: 'Memory', tone: 'amber', bare: true }],
    ['memory.suggested', { text: '' }, { text: 'suggested a memory.', chip: 'Memory', tone: 'amber' }],
    ['memory.accepted', { text: 'Tabs', agent: 'Codex' }, { text: 'accepted a memory that Codex suggested: Tabs.', chip: 'Memory', tone: 'green' }],
    ['memory.written', { text: 'Tabs' }, { text: 'wrote a memory: Tabs.', chip: 'Memory', tone: 'green' }],
    ['memory.dismissed', {}, { text: 'dismissed a memory.', chip: 'Memory' }],
    ['instructions.changed', { words: 40 }, { text: "edited the project's instructions.", chip: 'Context' }],
    ['changelog.edited', { text: 'Faster  search' }, { text: 'edited a changelog line: Faster search.', chip: 'Changelog' }],
    ['changelog.published', { name: 'v2.4', count: 1 }, { text: 'published v2.4, with 1 change.', chip: 'Changelog', tone: 'green' }],
    ['changelog.published', { name: 'Spring', count: 3 }, { text: 'published Spring, with 3 changes.', chip: 'Changelog', tone: 'green' }],
    ['note.posted', { text: 'Back  on Monday' }, { text: 'posted a note: Back  on Monday', chip: 'Note' }],
  ])('%s %j', (kind, payload, description) => expect(describeProjectEvent({ kind, payload })).toEqual(description));

  it('cuts a long text to 139 characters and an ellipsis', () => {
    const text = describeProjectEvent({ kind: 'decision.recorded', payload: { text: long } })!.text;
    expect(text).toBe(`recorded a decision: ${long.slice(0, 139)}…`);
  });

  it('leaves other families alone', () => expect(describeProjectEvent({ kind: 'memory', payload: {} })).toBeNull());
});
