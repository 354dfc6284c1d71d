// The labels box of a team machine: words are added on a comma, a blank or Enter, never twice.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { LabelsBox } from './TeamMachineDialogs.tsx';

afterEach(cleanup);

function Harness({ start }: { start: string[] }) {
  const [labels, setLabels] = useState(start);
  return (
    <>
      <LabelsBox labels={labels} onChange={setLabels} />
      <output>{labels.join('|')}</output>
    </>
  );
}

describe('LabelsBox', () => {
  it('adds two labels typed at once, and none already there', () => {
    render(<Harness start={['gpu']} />);
    const box = screen.getByRole('textbox', { name: 'Labels' });
    fireEvent.change(box, { target: { value: 'linux docker,' } });
    expect(screen.getByRole('status')).toHaveTextContent('gpu|linux|docker');
    fireEvent.change(box, { target: { value: 'linux ' } });
    expect(screen.getByRole('status')).toHaveTextContent(/^gpu\|linux\|docker$/);
    expect(box).toHaveValue('');
  });

  it('Enter adds what is typed, Backspace in an empty box takes the last, leaving the box keeps the word', () => {
    render(<Harness start={[]} />);
    const box = screen.getByRole('textbox', { name: 'Labels' });
    fireEvent.change(box, { target: { value: 'arm' } });
    fireEvent.keyDown(box, { key: 'Enter' });
    fireEvent.change(box, { target: { value: 'mac' } });
    fireEvent.blur(box);
    expect(screen.getByRole('status')).toHaveTextContent('arm|mac');
    fireEvent.keyDown(box, { key: 'Backspace' });
    expect(screen.getByRole('status')).toHaveTextContent(/^arm$/);
  });
});
