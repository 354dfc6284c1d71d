import { describe, expect, it } from 'vitest';
import { describeAnyEvent, describeProjectEvent, joinAnd, withStop } from './describe-project-event.ts';

const ana = { id: 'u-ana', display_name: 'Ana Reyes' };
const bo = { id: 'u-bo', display_name: 'Bo Lind' };
const long = 'x'.repeat(150);

describe('describing project events', () => {
  it.each([
    ['project.created', { name: 'Storefront' }, 'created Storefront.'],
    ['project.status_changed', { status: 'in_progress' }, 'set it in progress.'],
    ['project.status_changed', { status: 'paused' }, 'paused it.'],
    ['project.status_changed', { status: 'completed' }, 'marked it completed.'],
    ['project.status_changed', { status: 'archived' }, 'archived it.'],
    ['project.status_changed', { status: 'weird' }, 'set it in progress.'],
    ['project.changed', { name: 'Shop' }, 'renamed the project Shop.'],
    ['project.changed', { key: 'SHP' }, 'set its key to SHP.'],
    ['project.changed', { name: 'Shop', key: 'SHP' }, 'renamed the project Shop and set its key to SHP.'],
    ['project.changed', { name: 'Shop', key: 'SHP', goal: 'g', color: '#fff', open_to_workspace: true }, 'renamed the project Shop, set its key to SHP, changed its goal, changed its colour and opened it to everyone in the workspace.'],
    ['project.changed', { open_to_workspace: false }, 'closed it to the people added.'],
    ['project.changed', { goal: 'Why?' }, 'changed its goal.'],
    ['project.changed', {}, 'changed the project.'],
    ['project.composed', { tasks: 3, decisions: 1 }, 'made the project from its draft, with 3 tasks and 1 decision.'],
    ['project.composed', { tasks: 1, decisions: 0 }, 'made the project from its draft, with 1 task.'],
    ['project.composed', { tasks: 0, decisions: 2 }, 'made the project from its draft, with 2 decisions.'],
    ['project.composed', {}, 'made the project from its draft.'],
    ['project.person_added', { person: bo, role: 'member' }, 'added Bo Lind to the project.'],
    ['project.person_added', { person: bo, role: 'admin' }, 'made Bo Lind an admin of the project.'],
    ['project.person_removed', { person: bo }, 'took Bo Lind off the project.'],
    ['project.person_removed', { person: ana }, 'left the project.'],
  ])('%s %j reads "%s"', (kind, payload, text) => {
    expect(describeProjectEvent({ kind, payload, actor: ana })?.text).toBe(text);
  });

  it('gives each status its icon, completed green and paused amber', () => {
    expect(describeProjectEvent({ kind: 'project.status_changed', payload: { status: 'completed' } })).toEqual({ text: 'marked it completed.', icon: 'check', tone: 'green' });
    expect(describeProjectEvent({ kind: 'project.status_changed', payload: { status: 'paused' } })).toEqual({ text: 'paused it.', icon: 'pause', tone: 'amber' });
    expect(describeProjectEvent({ kind: 'project.status_changed', payload: { status: 'archived' } })).toEqual({ text: 'archived it.', icon: 'box' });
  });

  it('cuts a long quoted name to 140 characters and keeps its ellipsis as the end', () => {
    expect(describeProjectEvent({ kind: 'project.created', payload: { name: long } })?.text).toBe(`created ${'x'.repeat(140)}…`);
    expect(describeProjectEvent({ kind: 'project.changed', payload: { name: 'Why not?' } })?.text).toBe('renamed the project Why not?');
  });

  it('says nothing of events that are not about the project, and the any-event line still reads', () => {
    expect(describeProjectEvent({ kind: 'bot.saved', payload: {} })).toBeNull();
    expect(describeAnyEvent({ kind: 'task.created', payload: {} }).text).toBe('created a task.');
    expect(describeAnyEvent({ kind: 'bot.saved', payload: {} }).text).toBe('saved a bot.');
    expect(describeAnyEvent({ kind: 'project.created', payload: { name: 'A' } }).text).toBe('created A.');
  });

  it.each([
    [[], ''],
    [['a'], 'a'],
    [['a', 'b'], 'a and b'],
    [['a', 'b', 'c'], 'a, b and c'],
  ])('joins %j as "%s"', (parts, text) => expect(joinAnd(parts)).toBe(text));

  it.each([
    ['done', 'done.'],
    ['done.', 'done.'],
    ['done?', 'done?'],
    ['done!', 'done!'],
    ['done…', 'done…'],
  ])('ends "%s" as "%s"', (text, ended) => expect(withStop(text)).toBe(ended));
});
