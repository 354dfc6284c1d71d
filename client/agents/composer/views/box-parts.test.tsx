import { act, cleanup, createEvent, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FilesInput, TypingBox } from './box-parts';

afterEach(cleanup);

const picture = new File(['x'], 'shot.png', { type: 'image/png' });

function box() {
  const onText = vi.fn();
  const onCaret = vi.fn();
  const onFiles = vi.fn(() => Promise.resolve());
  render(<TypingBox max={180} value="" aria-label="Message" onText={onText} onCaret={onCaret} onFiles={onFiles} />);
  return { el: screen.getByRole('textbox', { name: 'Message' }), onText, onCaret, onFiles };
}

describe('TypingBox', () => {
  it('tells the text and where the caret stands', () => {
    const { el, onText, onCaret } = box();
    fireEvent.change(el, { target: { value: 'fix @rea', selectionStart: 8 } });
    expect(onText).toHaveBeenCalledWith('fix @rea');
    expect(onCaret).toHaveBeenLastCalledWith(8);
  });

  it.each([
    { how: 'paste', files: [picture], taken: true, pasted: true },
    { how: 'paste', files: [], taken: false, pasted: null },
    { how: 'drop', files: [picture], taken: true, pasted: undefined },
    { how: 'drop', files: [], taken: false, pasted: null },
  ])('a $how with $files.length file(s): attached instead of typed: $taken', ({ how, files, taken, pasted }) => {
    const { el, onFiles } = box();
    const event = how === 'paste' ? createEvent.paste(el, { clipboardData: { files } }) : createEvent.drop(el, { dataTransfer: { files } });
    fireEvent(el, event);
    expect(event.defaultPrevented).toBe(taken);
    if (taken) expect(onFiles).toHaveBeenCalledWith(files, ...(pasted === undefined ? [] : [pasted]));
    else expect(onFiles).not.toHaveBeenCalled();
  });
});

describe('FilesInput', () => {
  it('hands over the picked files and empties itself, so the same file can be picked again', async () => {
    const onFiles = vi.fn(() => Promise.resolve());
    const { container } = render(<FilesInput id="picker" onFiles={onFiles} />);
    const input = container.querySelector<HTMLInputElement>('#picker')!;
    expect(input.hidden).toBe(true);
    expect(input.multiple).toBe(true);
    const emptied = vi.spyOn(input, 'value', 'set');
    await act(async () => {
      fireEvent.change(input, { target: { files: [picture] } });
    });
    expect(onFiles).toHaveBeenCalledWith([picture]);
    expect(emptied).toHaveBeenCalledWith('');
  });
});
