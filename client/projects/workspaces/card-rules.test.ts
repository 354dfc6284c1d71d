import { describe, expect, it } from 'vitest';
import { aProject, aSummary } from '../../core/api/fixtures.ts';
import type { Project, ProjectSummary } from '../../core/api/types.ts';
import { actionLine, cardNumbers, cardPeople, folderLine, lastLine, pillTone, quietCard } from './card-rules.ts';

const project = (extra: Partial<Project> = {}): Project => aProject('SHOP', { id: 'p1', name: 'Storefront', ...extra });
const summary = (extra: Partial<ProjectSummary> = {}): ProjectSummary =>
  aSummary('SHOP', { project_id: 'p1', tasks: 12, ready: 3, done: 7, decisions: 1, references: 2, drafted: 5, still_open: 1, ...extra });
// Noon, so the month and day are the same in every time zone the tests run in.
const MAR4 = '2026-03-04T12:00:00Z';

describe('a project card', () => {
  it.each([
    ['a draft', { status: 'draft' }, undefined, 'Carry on'],
    ['paused with a date', { status: 'paused', status_changed_at: MAR4 }, summary(), 'Paused since Mar 4, bots stopped'],
    ['paused without a date', { status: 'paused' }, summary(), 'Paused, bots stopped'],
    ['completed', { status: 'completed', status_changed_at: MAR4 }, summary({ waiting_on_you: 3 }), 'Completed Mar 4'],
    ['archived', { status: 'archived', status_changed_at: MAR4 }, summary(), 'Archived Mar 4'],
    ['in progress, waiting on you', { status_changed_at: MAR4 }, summary({ waiting_on_you: 2, review: 4 }), '2 waiting on you'],
    ['in progress, for review', {}, summary({ review: 4 }), '4 ready for review'],
    ['in progress, nothing waits', {}, summary(), 'Nothing waits on you'],
    ['in progress, summary not known', {}, undefined, null],
    ['an unknown status reads as in progress', { status: 'mystery' }, summary({ review: 1 }), '1 ready for review'],
  ])('%s: the action line reads %s', (_name, extra, s, line) => {
    expect(actionLine(project(extra as Partial<Project>), s)).toBe(line);
  });

  it.each([
    ['draft', summary(), [['5', 'tasks drafted'], ['2', 'references'], ['1', 'still open']]],
    ['completed', summary(), [['7', 'tasks done'], ['1', 'decision'], ['2', 'references']]],
    ['in_progress', summary(), [['12', 'tasks'], ['0', 'running'], ['3', 'ready']]],
    ['paused', summary({ tasks: 1, sessions_running: 1 }), [['1', 'task'], ['1', 'running'], ['3', 'ready']]],
    ['archived', summary({ references: 1 }), [['12', 'tasks'], ['0', 'running'], ['3', 'ready']]],
    ['draft', summary({ drafted: 1, references: 1 }), [['1', 'task drafted'], ['1', 'reference'], ['1', 'still open']]],
    ['in_progress', undefined, [['–', 'tasks'], ['–', 'running'], ['–', 'ready']]],
  ])('%s shows its three numbers', (status, s, numbers) => {
    expect(cardNumbers(project({ status }), s).map((n) => [n.value, n.label])).toEqual(numbers);
  });

  it('a summary from an older server without a count shows 0, not a dash', () => {
    const older = { project_id: 'p1', waiting_on_you: 0, review: 0, sessions_running: 0, people: [], last: null } as unknown as ProjectSummary;
    expect(cardNumbers(project(), older).map((n) => n.value)).toEqual(['0', '0', '0']);
  });

  it.each([
    ['a draft', { status: 'draft', repository: { machine_id: 'm', folder: '/home/ana/shop', machine_name: 'Laptop' } }, { text: 'Only you' }],
    ['a personal project', { personal: true }, { text: 'Only you' }],
    ['no folder', {}, { text: 'No folder yet' }],
    ['a home folder', { repository: { machine_id: 'm', folder: '/home/ana/shop', machine_name: 'Laptop' } }, { text: '~/shop', tip: '/home/ana/shop on Laptop' }],
    ['a Mac home folder', { repository: { machine_id: 'm', folder: '/Users/ana/code/shop', machine_name: 'Mac' } }, { text: '~/code/shop', tip: '/Users/ana/code/shop on Mac' }],
    ['another folder', { repository: { machine_id: 'm', folder: '/srv/shop', machine_name: 'Box' } }, { text: '/srv/shop', tip: '/srv/shop on Box' }],
  ])('%s: the folder line', (_name, extra, line) => {
    expect(folderLine(project(extra as Partial<Project>))).toEqual(line);
  });

  it.each([
    ['in_progress', 'run', false],
    ['paused', 'warn', false],
    ['completed', 'plain', true],
    ['archived', 'plain', true],
    ['draft', 'plain', false],
  ])('%s: pill tone %s, quiet %s', (status, tone, quiet) => {
    expect(pillTone(project({ status }))).toBe(tone);
    expect(quietCard(project({ status }))).toBe(quiet);
  });

  it('the footer says who did what last, "You" for the reader', () => {
    const now = Date.parse('2026-03-04T14:00:00Z');
    const last = (actor: { id: string; display_name: string } | null, kind: string, payload = {}) =>
      summary({ last: { kind, payload, actor, created_at: '2026-03-04T12:00:00Z' } });
    expect(lastLine(last({ id: 'u-me', display_name: 'Me' }, 'project.status_changed', { status: 'paused' }), 'u-me', now)).toEqual({ text: 'You paused it', time: '2h' });
    expect(lastLine(last({ id: 'u-ana', display_name: 'Ana Reyes' }, 'project.created', { name: 'Storefront' }), 'u-me', now)).toEqual({ text: 'Ana Reyes created Storefront', time: '2h' });
    expect(lastLine(last({ id: 'u-ana', display_name: 'Ana' }, 'project.person_added', { person: { id: 'u-bo', display_name: 'Bo' } }), 'u-me', now)?.text).toBe('Ana added Bo to the project');
    expect(lastLine(summary(), 'u-me')).toEqual({ text: 'Nothing has happened yet' });
    expect(lastLine(undefined, 'u-me')).toBeNull();
  });

  it('shows up to four people', () => {
    const people = ['a', 'b', 'c', 'd', 'e'].map((id) => ({ id, display_name: id }));
    expect(cardPeople(summary({ people })).map((p) => p.id)).toEqual(['a', 'b', 'c', 'd']);
  });
});
