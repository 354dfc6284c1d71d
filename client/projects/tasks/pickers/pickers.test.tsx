import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ServerError } from '../../../core/http/server-error.ts';
import { aLabel, ann, bob } from '../model/fixtures.ts';
import type { Label } from '../model/task.ts';
import { DuePicker } from './DuePicker.tsx';
import { LabelPicker } from './LabelPicker.tsx';
import { firstOther, labelEnter, membersOf, personChoices } from './rules.ts';

afterEach(cleanup);

// Monday 14 December 2026.
const NOW = new Date(2026, 11, 14, 10).getTime();

describe('person choices', () => {
  const people = [{ ...ann }, { ...bob }, { id: 'u-g', display_name: 'Gus Guest', project_role: 'guest' }, { id: 'u-w', display_name: 'Wes', workspace_role: 'guest' }];
  it('lists members without guests, the reader marked, and "Anyone in the project" first when asked', () => {
    expect(personChoices(people, ann.id, true)).toEqual([
      { id: null, name: 'Anyone in the project', mark: null },
      { id: ann.id, name: 'Ann Lee', mark: 'you' },
      { id: bob.id, name: 'Bob Stone', mark: null },
    ]);
    expect(personChoices(people, null, false).map((c) => c.id)).toEqual([ann.id, bob.id]);
  });

  it('reads the project people answer, roles and all, and leaves its guests out', () => {
    const answer = [
      { user: { id: 'u-1', display_name: 'Ann Lee', email: 'a@x' }, project_role: 'admin', workspace_role: 'admin' },
      { user: { id: 'u-2', display_name: 'Gus' }, project_role: 'guest', workspace_role: 'member' },
      { user: { id: 'u-3', display_name: 'Wes' }, project_role: null, workspace_role: 'guest' },
      { project_role: 'member' },
    ];
    expect(personChoices(membersOf(answer), 'u-1', false)).toEqual([{ id: 'u-1', name: 'Ann Lee', mark: 'you' }]);
  });

  it('preselects the first member other than the reader', () => {
    expect(firstOther(people, ann.id)).toBe(bob.id);
    expect(firstOther([ann], ann.id)).toBeNull();
  });
});

describe('Enter in the label picker', () => {
  it.each([
    [1, 3, true, { kind: 'toggle', index: 1 }],
    [null, 3, true, { kind: 'make' }],
    [null, 3, false, { kind: 'toggle', index: 0 }],
    [null, 0, false, { kind: 'none' }],
    [5, 2, false, { kind: 'toggle', index: 0 }],
  ] as const)('highlight %s of %i matches, makeable %s', (highlight, matches, make, expected) => {
    expect(labelEnter(highlight, matches, make)).toEqual(expected);
  });
});

describe('LabelPicker', () => {
  const labels = [aLabel('ui'), aLabel('api'), aLabel('docs')];
  const uses = (l: Label) => ({ 'l-api': 4, 'l-docs': 2 })[l.id] ?? 0;
  const setup = (onMake = vi.fn<(name: string, color: string) => Promise<Label>>()) => {
    const onToggle = vi.fn();
    render(<LabelPicker labels={labels} chosen={new Set(['l-ui'])} uses={uses} onToggle={onToggle} onMake={onMake} />);
    return { onToggle, onMake, field: screen.getByRole('textbox', { name: 'Find or make a label' }) };
  };

  it('lists chosen labels first, then by use, with counts', () => {
    setup();
    const rows = screen.getAllByRole('option');
    expect(rows.map((r) => r.textContent)).toEqual(['ui0 tasks', 'api4 tasks', 'docs2 tasks']);
    expect(rows[0]).toHaveAttribute('aria-selected', 'true');
  });

  it('Arrow keys move and Enter toggles the highlighted label', () => {
    const { onToggle, field } = setup();
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onToggle).toHaveBeenCalledWith(labels[1]);
  });

  it('offers to make a new name with the next colour, and ticks the made label', async () => {
    const made = aLabel('Design', { color: '#9B86F0' });
    const { onToggle, onMake, field } = setup(vi.fn(async () => made));
    fireEvent.change(field, { target: { value: 'Design' } });
    expect(screen.getByRole('radio', { name: '#9B86F0' })).toHaveAttribute('aria-checked', 'true');
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onMake).toHaveBeenCalledWith('Design', '#9B86F0');
    await waitFor(() => expect(onToggle).toHaveBeenCalledWith(made));
  });

  it('does not offer to make a name a label has, case aside, and Enter toggles the first match', () => {
    const { onToggle, field } = setup();
    fireEvent.change(field, { target: { value: 'API' } });
    expect(screen.queryByText('Make')).toBeNull();
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onToggle).toHaveBeenCalledWith(labels[1]);
  });

  it('shows the refusal, or the fallback', async () => {
    const { field } = setup(vi.fn(async () => Promise.reject(new ServerError('Label names are unique.', 'conflict', 409))));
    fireEvent.change(field, { target: { value: 'x' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(await screen.findByRole('alert')).toHaveTextContent('Label names are unique.');
  });

  it('says how to start when there are no labels', () => {
    render(<LabelPicker labels={[]} chosen={new Set()} uses={() => 0} onToggle={vi.fn()} onMake={vi.fn()} />);
    expect(screen.getByText('No labels yet. Type a name to make one')).toBeInTheDocument();
  });
});

describe('DuePicker', () => {
  it('picks a quick day, a grid day, moves months and clears', () => {
    const onPick = vi.fn();
    render(<DuePicker value="2026-12-16" onPick={onPick} now={NOW} />);
    expect(screen.getByText('Due Wed, Dec 16')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Friday' }));
    expect(onPick).toHaveBeenLastCalledWith('2026-12-18');
    fireEvent.click(screen.getByRole('button', { name: 'Next month' }));
    expect(screen.getByRole('grid', { name: 'January 2027' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('gridcell', { name: '2027-01-20' }));
    expect(onPick).toHaveBeenLastCalledWith('2027-01-20');
    fireEvent.click(screen.getByRole('button', { name: 'No due date' }));
    expect(onPick).toHaveBeenLastCalledWith(null);
  });

  it('reads "No date picked" without a day', () => {
    render(<DuePicker value={null} onPick={vi.fn()} now={NOW} />);
    expect(screen.getByText('No date picked')).toBeInTheDocument();
    expect(screen.getByRole('grid', { name: 'December 2026' })).toBeInTheDocument();
  });
});
