// The Model menu: the search box narrows the choices, Enter picks the first match, a switch
// flips, and a search that finds nothing says so.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AgentOption } from '../../sessions/fold/index.ts';
import { SettingsMenu } from './SettingsMenu.tsx';

afterEach(cleanup);

const model: AgentOption = {
  id: 'model',
  name: 'Model',
  description: '',
  category: 'model',
  current: 'sonnet',
  switch: false,
  choices: [
    { value: 'sonnet', name: 'Sonnet (default)', description: 'Fast and able' },
    { value: 'opus', name: 'Opus', description: 'The most able' },
  ],
};
const effort: AgentOption = { id: 'effort', name: 'Effort', description: '', category: 'thought_level', current: 'low', switch: false, choices: [{ value: 'low', name: 'Low', description: '' }, { value: 'high', name: 'High', description: '' }] };
const plan: AgentOption = { id: 'plan', name: 'Plan first', description: '', category: 'other', current: 'false', switch: true, choices: [] };
const at = { top: 500, left: 100 } as DOMRect;

describe('SettingsMenu', () => {
  it('Enter picks the first model that matches the search', () => {
    const onPick = vi.fn();
    render(<SettingsMenu at={at} kind="model" option={model} extras={[effort, plan]} onPick={onPick} onClose={() => undefined} />);
    const find = screen.getByRole('textbox', { name: 'Find a model' });
    fireEvent.change(find, { target: { value: 'most' } });
    expect(screen.queryByRole('menuitemradio', { name: /Sonnet/ })).toBeNull();
    fireEvent.keyDown(find, { key: 'Enter' });
    expect(onPick).toHaveBeenCalledWith(model, 'opus');
  });

  it('a search that finds nothing names the noun of each list, and a switch flips', () => {
    const onPick = vi.fn();
    render(<SettingsMenu at={at} kind="model" option={model} extras={[effort, plan]} onPick={onPick} onClose={() => undefined} />);
    fireEvent.change(screen.getByRole('textbox', { name: 'Find a model' }), { target: { value: 'zzz' } });
    expect(screen.getByText('No model matches \u201czzz\u201d')).toBeInTheDocument();
    expect(screen.getByText('No level matches \u201czzz\u201d')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Plan first' }));
    expect(onPick).toHaveBeenCalledWith(plan, 'true');
  });
});
