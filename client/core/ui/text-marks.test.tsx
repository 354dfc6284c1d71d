import '@testing-library/jest-dom/vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { Markdown, preloadMarkdown } from './Markdown.tsx';
import { markMatcher, type TextMark } from './text-marks.ts';

beforeAll(() => preloadMarkdown());
afterEach(cleanup);

const ann: TextMark = { kind: 'person', text: '@Ann' };
const annLee: TextMark = { kind: 'person', text: '@Ann Lee' };
const dev: TextMark = { kind: 'task', text: 'DEV-1', title: 'Fix it' };

const shown = (text: string, marks: TextMark[]) =>
  (markMatcher(marks)?.(text) ?? [text]).map((p) => (typeof p === 'string' ? p : `[${p.text}]`)).join('');

describe('marks in a message', () => {
  it.each([
    ['hi @Ann Lee and @Ann', [ann, annLee], 'hi [@Ann Lee] and [@Ann]'],
    ['hi @Ann Lee', [annLee, ann], 'hi [@Ann Lee]'],
    ['@Annabel is not Ann', [ann], '@Annabel is not Ann'],
    ['mail ann@Ann.org', [ann], 'mail ann@Ann.org'],
    ['see DEV-1, not DEV-10 or XDEV-1', [dev], 'see [DEV-1], not DEV-10 or XDEV-1'],
    ['a.b*c (@Ann)', [ann], 'a.b*c ([@Ann])'],
  ])('%s', (text, marks, expected) => {
    expect(shown(text, marks)).toBe(expected);
  });

  it('draws chips and task buttons in Markdown, never inside code or links', async () => {
    const open = vi.fn();
    const marks = [annLee, ann, { ...dev, open }];
    render(<Markdown text={'**Hey** @Ann Lee, see DEV-1.\n\n`@Ann` and [DEV-1](https://example.org)'} marks={marks} />);
    const chip = await screen.findByText('@Ann Lee');
    expect(chip).toHaveClass('md-person');
    const button = screen.getByRole('button', { name: 'DEV-1' });
    expect(button).toHaveAttribute('title', 'Fix it');
    fireEvent.click(button);
    expect(open).toHaveBeenCalledOnce();
    expect(screen.getByText('@Ann').tagName).toBe('CODE');
    expect(screen.getByRole('link', { name: 'DEV-1' })).toBeInTheDocument();
  });

  it('marks plain sentences too', async () => {
    render(<Markdown text="thanks @Ann" marks={[ann]} />);
    expect(await screen.findByText('@Ann')).toHaveClass('md-person');
  });
});
