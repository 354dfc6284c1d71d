// Display options per person and project: read from and written to local preferences at once.
import { prefs, signal, taskDisplaySuffix, type TaskDisplay } from '../../../../core/prefs/preferences.ts';
import { defaultTaskDisplay } from '../../../../core/prefs/shapes.ts';

export function readDisplay(userId: string, projectId: string): TaskDisplay {
  return prefs.taskDisplay(taskDisplaySuffix(userId, projectId));
}

/** Writes at once; `announce` tells other open views of the same options to read them again. */
export function writeDisplay(userId: string, projectId: string, display: TaskDisplay | null, announce = false): void {
  const key = taskDisplaySuffix(userId, projectId);
  prefs.setTaskDisplay(key, display === null ? null : JSON.stringify(display));
  if (announce) signal('task-display', key);
}

export function isDefaultDisplay(display: TaskDisplay): boolean {
  return JSON.stringify(display) === JSON.stringify(defaultTaskDisplay());
}
