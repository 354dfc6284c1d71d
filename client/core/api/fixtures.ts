// Made-up records for tests: a project and its summary with every field, overridden where a test cares.
import type { Project, ProjectSummary } from './types.ts';

/** A team project in progress, keyed `key`, id "p-<key>", named "Project <key>". */
export function aProject(key: string, extra: Partial<Project> = {}): Project {
  return {
    id: `p-${key}`,
    key,
    name: `Project ${key}`,
    color: '#3e63dd',
    status: 'in_progress',
    status_changed_at: null,
    personal: false,
    repository: null,
    goal: '',
    open_to_workspace: true,
    last_seq: 0,
    created_at: '2026-01-01T00:00:00Z',
    ...extra,
  };
}

/** The summary of `aProject(key)` with every count at nought and nobody in it. */
export function aSummary(key: string, extra: Partial<ProjectSummary> = {}): ProjectSummary {
  return {
    project_id: `p-${key}`,
    waiting_on_you: 0,
    review: 0,
    sessions_running: 0,
    tasks: 0,
    ready: 0,
    done: 0,
    decisions: 0,
    references: 0,
    drafted: 0,
    still_open: 0,
    people: [],
    last: null,
    ...extra,
  };
}
