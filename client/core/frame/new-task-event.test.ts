import { afterEach, describe, expect, it, vi } from 'vitest';
import { NEW_TASK_EVENT, onNewTask, onTaskMade, openNewTask, readNewTaskRequest, taskMade } from './new-task-event.ts';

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

  it('tells only the screen that asked which task was made', () => {
    expect(readNewTaskRequest({ title: 'T', madeFor: 'dm:1' })).toEqual({ title: 'T', madeFor: 'dm:1' });
    const mine = vi.fn();
    const other = vi.fn();
    const stopMine = onTaskMade('dm:1', mine);
    stop = onTaskMade('dm:2', other);
    taskMade('dm:1', 'tk_9');
    stopMine();
    taskMade('dm:1', 'tk_10');
    expect(mine).toHaveBeenCalledExactlyOnceWith('tk_9');
    expect(other).not.toHaveBeenCalled();
  });
});
