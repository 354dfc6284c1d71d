// A made-up session record for tests: running, owned by Mia, on an online machine, with every field
// set; a test overrides what it cares about.
import type { SessionRecord } from './types.ts';

export function aSession(fields: Partial<SessionRecord> = {}): SessionRecord {
  return {
    id: 's1',
    project_id: 'p1',
    title: 'Fix the login',
    state: 'running',
    owner: { id: 'u1', display_name: 'Mia Long' },
    agent: 'claude-code',
    agent_name: null,
    machine: { id: 'm1', name: 'Box', online: true },
    folder: '/repo',
    branch: 'dore/fix-login',
    base: 'main',
    branch_state: 'open',
    merged_commit: null,
    environment: 'dev',
    task: null,
    bot: null,
    asked_from: null,
    audience: 'owner',
    shared_with: [],
    checklist: null,
    reported: false,
    steps: 0,
    added: 0,
    removed: 0,
    watch: null,
    continues: null,
    continued_in: null,
    picked_up: null,
    created_at: '2026-01-05T11:30:00Z',
    updated_at: '2026-01-05T11:55:00Z',
    ...fields,
  };
}
