import { afterEach, describe, expect, it, vi } from 'vitest';
import { NEW_TASK_EVENT, onNewTask, openNewTask, readNewTaskRequest } from './new-task-event.ts';

let stop: (() => void) | null = null;
afterEach(() => stop?.());

describe('the new-task window event', () => {
  it('carries what the sender knows to the listener', () => {
    const heard = vi.fn();
    stop = onNewTask(heard);
    openNewTask({ projectId: 'p1', kind: 'bug', title: 'Crash', description: 'Steps' });
    expect(heard).toHaveBeenCalledExactlyOnceWith({ projectId: 'p1', kind: 'bug', title: 'Crash', description: 'Steps' });
    stop();
    openNewTask({});
    expect(heard).toHaveBeenCalledOnce();
  });

  it('drops members of the wrong type from a careless sender', () => {
    expect(readNewTaskRequest({ projectId: 3, kind: 'epic', title: 'T', description: null })).toEqual({ title: 'T' });
    expect(readNewTaskRequest('p1')).toEqual({});
    const heard = vi.fn();
    stop = onNewTask(heard);
    window.dispatchEvent(new CustomEvent(NEW_TASK_EVENT, { detail: { kind: 'task', projectKey: 'WEB' } }));
    expect(heard).toHaveBeenCalledWith({ kind: 'task', projectKey: 'WEB' });
  });
});
