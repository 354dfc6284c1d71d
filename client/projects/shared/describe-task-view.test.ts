import { describe, expect, it } from 'vitest';
import { describeProjectEvent } from './describe-project-event.ts';

describe('saved view sentences', () => {
  it.each([
    ['shared', 'shared the view Mine.'],
    ['changed', 'changed the shared view Mine.'],
    ['unshared', 'stopped sharing the view Mine.'],
    ['deleted', 'deleted the shared view Mine.'],
    ['renamed', 'changed the view Mine.'],
    [undefined, 'changed the view Mine.'],
  ])('%s reads %s', (action, text) => {
    expect(describeProjectEvent({ kind: 'task_view.changed', payload: { action, name: 'Mine', view_id: 'v1' } })?.text).toBe(text);
  });
});
