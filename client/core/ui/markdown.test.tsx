import '@testing-library/jest-dom/vitest';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { AS_WRITTEN_START } from './AsWritten.tsx';
import { Markdown, preloadMarkdown } from './Markdown.tsx';

const fileId = '0f8fad5b-d9cb-469f-a165-70867728950e';

// The renderer's chunk loads once, before the tests: on a busy machine its first import is slow.
beforeAll(() => preloadMarkdown());

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('Markdown links follow the user-content rules', () => {
  it.each([
    ['[x](javascript:alert(1))', null, '', false],
    ['[x](JavaScript:alert(1))', 'p1', '', false],
    ['[x](data:text/html,hi)', null, '', false],
    ['[x](/w/acme/p/STO/home)', 'p1', '', false],
    ['[x](https://example.org/a?b=c)', null, 'https://example.org/a?b=c', true],
    ['[x](http://example.org)', null, 'http://example.org', true],
    ['[x](mailto:ada@example.org)', null, 'mailto:ada@example.org', true],
    [`[x](dovrel-file:${fileId})`, 'p1', `dovrel-file:${fileId}`, false],
    [`[x](dovrel-file:${fileId})`, null, '', false],
  ])('%s (project %s) has the address "%s"; a click opens a window: %s', async (text, projectId, href, opens) => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    render(<Markdown text={text} projectId={projectId} />);
    // An emptied address leaves the anchor out of the link role, so find it by its text.
    const link = (await screen.findByText('x')).closest('a')!;
    expect(link.getAttribute('href')).toBe(href);
    // The click is always cancelled: the page itself never moves.
    expect(fireEvent.click(link)).toBe(false);
    if (opens) expect(open).toHaveBeenCalledExactlyOnceWith(href, '_blank', 'noopener,noreferrer');
    else expect(open).not.toHaveBeenCalled();
  });

  it('opens bare web addresses and autolinks the same way', async () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    render(<Markdown text={'See <https://example.org/a> and www.example.com.'} />);
    const links = await screen.findAllByRole('link');
    expect(links.map((a) => a.getAttribute('href'))).toEqual(['https://example.org/a', 'http://www.example.com']);
    fireEvent.click(links[1]);
    expect(open).toHaveBeenCalledWith('http://www.example.com', '_blank', 'noopener,noreferrer');
  });

  it('keeps pictures only from kept addresses, with a numeric title as width', async () => {
    render(<Markdown text={'![good](https://example.org/p.png "320") ![bad](javascript:alert(1))'} />);
    const img = await screen.findByRole('img', { name: 'good' });
    expect(img).toHaveAttribute('src', 'https://example.org/p.png');
    expect(img).toHaveAttribute('width', '320');
    expect(screen.queryByRole('img', { name: 'bad' })).toBeNull();
    expect(screen.getByText('bad')).toBeInTheDocument();
  });
});

describe('GitHub extensions', () => {
  it('renders a task list with its ticks', async () => {
    render(<Markdown text={'- [x] Read the file\n- [ ] Change a line'} />);
    const boxes = await screen.findAllByRole('checkbox');
    expect(boxes).toHaveLength(2);
    expect(boxes[0]).toBeChecked();
    expect(boxes[1]).not.toBeChecked();
    expect(boxes[0]).toBeDisabled();
    expect(screen.getByText('Change a line')).toBeInTheDocument();
  });

  it('renders a table with headers and cells', async () => {
    render(<Markdown text={'| File | Lines |\n|---|--:|\n| a.ts | 12 |\n| b.ts | 3 |'} />);
    const table = await screen.findByRole('table');
    expect(screen.getAllByRole('columnheader').map((h) => h.textContent)).toEqual(['File', 'Lines']);
    expect(screen.getAllByRole('cell').map((c) => c.textContent)).toEqual(['a.ts', '12', 'b.ts', '3']);
    expect(table.closest('.md')).not.toBeNull();
  });

  it('shows code as code and leaves raw HTML as text', async () => {
    const { container } = render(<Markdown text={'Run `npm test`.\n\n```sh\nnpm ci\n\nnpm test\n```\n\n<b onclick="x()">hi</b>'} />);
    await screen.findByText('npm test');
    expect(container.querySelector('pre code')?.textContent).toBe('npm ci\n\nnpm test\n');
    expect(container.querySelector('b')).toBeNull();
    expect(container.textContent).toContain('<b onclick="x()">');
  });
});

it('shows the text as written until the renderer has loaded', async () => {
  vi.resetModules();
  const fresh = await import('./Markdown.tsx');
  const { container } = render(<fresh.Markdown text={'**Bold** move'} />);
  expect(container.querySelector('.prose')?.textContent).toBe('**Bold** move');
  expect(await screen.findByText('Bold')).toHaveProperty('tagName', 'STRONG');
});

describe('text that would cost the parser too much', () => {
  const times = (piece: string, length: number) => piece.repeat(Math.ceil(length / piece.length)).slice(0, length);
  it.each([
    ['2,500 block quote marks', times('>', 2500)],
    ['"*[_" to 64,000 characters', times('*[_', 64_000)],
    ['a "**_" run', times('**_', 30_000)],
    ['an "*a" run', times('*a', 30_000)],
    ['a list nested 1,000 deep', times('- ', 2000) + 'deepest'],
  ])('%s shows as written, and the message beside it is drawn', async (_name, hostile) => {
    const { container } = render(
      <>
        <Markdown text={hostile} />
        <Markdown text={'A **bold** move'} />
      </>,
    );
    expect(await screen.findByText('bold')).toHaveProperty('tagName', 'STRONG');
    const plain = container.querySelector<HTMLElement>('.md-plain')!;
    // A very long one shows its start until asked for the rest.
    if (hostile.length > AS_WRITTEN_START) {
      expect(plain.textContent).toContain(hostile.slice(0, AS_WRITTEN_START) + '…');
      fireEvent.click(within(plain).getByRole('button', { name: 'Show all of it' }));
    }
    expect(plain.textContent).toBe(hostile);
  });
});

it('draws a long reply whole, a slice at a time', async () => {
  const text = Array.from({ length: 120 }, (_, i) => `Step **${i}** of the \`plan\`.`).join('\n\n');
  const { container } = render(<Markdown text={text} />);
  await vi.waitFor(() => expect(container.querySelectorAll('strong')).toHaveLength(120), { timeout: 15_000 });
  expect(container.querySelector('.md-plain')).toBeNull();
  expect(container.querySelectorAll('code')).toHaveLength(120);
});
