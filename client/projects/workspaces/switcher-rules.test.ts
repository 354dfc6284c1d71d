import { describe, expect, it } from 'vitest';
import { aProject, aSummary } from '../../core/api/fixtures.ts';
import type { Project, ProjectSummary, Workspace } from '../../core/api/types.ts';
import { allProjectsCount, noMatch, switcherPill, switcherProjects, workspaceNote } from './switcher-rules.ts';

const project = (key: string, name: string, status = 'in_progress'): Project => aProject(key, { name, status: status as Project['status'] });
const summary = (extra: Partial<ProjectSummary>): ProjectSummary => aSummary('p', { project_id: 'p', ...extra });
const projects = [project('SHOP', 'Storefront'), project('API', 'Billing'), project('OLD', 'Old shop', 'archived'), project('DRF', 'Mobile', 'draft')];

describe('the project switcher', () => {
  it.each([
    ['', ['SHOP', 'API', 'DRF']],
    ['shop', ['SHOP']],
    ['  BILL ', ['API']],
    ['ap', ['API']],
    ['dr', ['DRF']],
    ['zzz', []],
  ])('"%s" lists %j (never the archived)', (text, keys) => {
    expect(switcherProjects(projects, text).map((p) => p.key)).toEqual(keys);
  });

  it.each([
    ['a draft', 'draft', summary({ waiting_on_you: 3 }), { text: 'draft', tone: 'plain' }],
    ['waiting wins over running', 'in_progress', summary({ waiting_on_you: 2, sessions_running: 5 }), { text: '2', tip: '2 waiting on you', tone: 'wait' }],
    ['running', 'paused', summary({ sessions_running: 1 }), { text: '1', tip: '1 running', tone: 'run' }],
    ['nothing', 'in_progress', summary({}), null],
    ['not known yet', 'in_progress', undefined, null],
  ])('%s: pill %j', (_name, status, s, pill) => {
    expect(switcherPill(project('X', 'X', status), s)).toEqual(pill);
  });

  it.each([
    [{ role: 'admin', member_count: 4 }, 'admin · 4 people'],
    [{ role: 'admin', member_count: 1 }, 'admin · 1 person'],
    [{ role: 'member', member_count: 9 }, 'member'],
    [{ role: 'guest', member_count: 9 }, 'guest'],
    [{ role: 'owner' }, 'guest'],
  ])('workspace %j reads "%s"', (extra, note) => {
    expect(workspaceNote({ id: 'w', slug: 'w', name: 'W', ...extra } as Workspace)).toBe(note);
  });

  it('counts non-archived projects and says when none match', () => {
    expect(allProjectsCount(projects)).toBe(3);
    expect(noMatch(' nope ')).toBe('No project matches “nope”');
  });
});
