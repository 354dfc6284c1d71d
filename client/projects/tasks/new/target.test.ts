import { describe, expect, it } from 'vitest';
import { targetProject } from './target.ts';

const projects = [
  { id: 'p1', key: 'WEB', status: 'in_progress', old_keys: ['SITE'] },
  { id: 'p2', key: 'OPS', status: 'in_progress' },
  { id: 'p3', key: 'IDEA', status: 'draft' },
];

describe('the project a new task is for', () => {
  it.each([
    [{ projectId: 'p2' }, 'p1', null, 'p2'],
    [{ projectKey: 'SITE' }, 'p2', null, 'p1'],
    [{}, 'p2', 'WEB', 'p2'],
    [{}, null, 'OPS', 'p2'],
    [{ projectId: 'p3' }, null, null, null],
    [{ projectKey: 'IDEA' }, 'p1', null, 'p1'],
    [{}, null, null, null],
  ])('%j shown %s last %s → %s', (request, shown, last, id) => {
    expect(targetProject(request, projects, shown, last)).toBe(id);
  });
});
