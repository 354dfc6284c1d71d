import { describe, expect, it } from 'vitest';
import { describeProjectEvent } from './describe-project-event.ts';

describe('reference sentences', () => {
  const long = 'y'.repeat(150);
  it.each([
    ['reference.shared', { title: 'LCP', added: true }, 'added LCP to the Canvas.'],
    ['reference.shared', { title: 'LCP', added: false }, 'showed LCP to the team.'],
    ['reference.filed', { title: 'LCP', task_key: 'STO-3' }, 'filed LCP under STO-3.'],
    ['reference.filed', { title: 'LCP', task_key: null }, 'took LCP out of its task.'],
    ['reference.commented', { title: 'LCP', comment: 'Worth it' }, 'commented on LCP: Worth it'],
    ['reference.commented', { title: 'LCP', comment: long }, `commented on LCP: ${'y'.repeat(140)}…`],
    ['reference.deleted', { title: '' }, 'deleted a reference from the Canvas.'],
    ['label.created', { name: 'Performance' }, 'made the label Performance.'],
  ])('%s %j', (kind, payload, text) => expect(describeProjectEvent({ kind, payload })?.text).toBe(text));
});
