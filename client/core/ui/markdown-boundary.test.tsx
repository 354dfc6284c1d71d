import '@testing-library/jest-dom/vitest';
import { cleanup, render, screen } from '@testing-library/react';
import type { ComponentProps } from 'react';
import { afterEach, beforeAll, expect, it, vi } from 'vitest';
import { Markdown, preloadMarkdown } from './Markdown.tsx';

// The real renderer, failing on one text the way a parser fault would.
vi.mock('react-markdown', async (original) => {
  const real = (await original()) as typeof import('react-markdown');
  return {
    ...real,
    default: (props: ComponentProps<typeof real.default>) => {
      if (String(props.children).includes('breaks the parser')) throw new RangeError('Maximum call stack size exceeded');
      return real.default(props);
    },
  };
});

beforeAll(() => preloadMarkdown());
afterEach(cleanup);

it('shows a message whose drawing fails as written, and keeps the messages beside it', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const bad = '# This text\n\n> **breaks the parser**';
  const { container } = render(
    <>
      <Markdown text={'First **message**'} />
      <Markdown text={bad} />
      <Markdown text={'Third _message_'} />
    </>,
  );
  expect(await screen.findByText('message', { selector: 'strong' })).toBeInTheDocument();
  expect(screen.getByText('message', { selector: 'em' })).toBeInTheDocument();
  expect(container.querySelector('.md-plain')?.textContent).toBe(bad);
});
