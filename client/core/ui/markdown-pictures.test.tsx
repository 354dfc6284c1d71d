// Pictures kept in a project's files: fetched with the reader's token through the catalogue,
// shown from memory, and the memory given back when the text goes.
import '@testing-library/jest-dom/vitest';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ taskFile: vi.fn() }));
vi.mock('../api/catalogue.ts', () => ({ api: { taskFile: fake.taskFile } }));

import { Markdown, preloadMarkdown } from './Markdown.tsx';

const fileId = '0f8fad5b-d9cb-469f-a165-70867728950e';

beforeAll(() => preloadMarkdown());
beforeEach(() => {
  fake.taskFile.mockReset();
  let n = 0;
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => `blob:picture-${++n}`);
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('stored pictures in Markdown', () => {
  it('draws a file address as the stored picture at its width, and releases it afterwards', async () => {
    fake.taskFile.mockResolvedValue(new Blob(['png'], { type: 'image/png' }));
    const view = render(<Markdown text={`Look:\n\n![shot.png](dovrel-file:${fileId} "240")`} projectId="p1" />);
    const img = await screen.findByRole('img', { name: 'shot.png' });
    expect(fake.taskFile).toHaveBeenCalledExactlyOnceWith('p1', fileId);
    expect(img).toHaveAttribute('src', 'blob:picture-1');
    expect(img).toHaveAttribute('width', '240');
    view.unmount();
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:picture-1');
  });

  it('shows the name while the file cannot be read, and fetches nothing outside a project or for a bad id', async () => {
    fake.taskFile.mockRejectedValue(new Error('gone'));
    render(<Markdown text={`![lost.png](dovrel-file:${fileId})`} projectId="p1" />);
    await waitFor(() => expect(fake.taskFile).toHaveBeenCalledOnce());
    expect(screen.getByText('lost.png')).toBeInTheDocument();
    expect(screen.queryByRole('img')).toBeNull();
    cleanup();
    fake.taskFile.mockClear();
    render(<Markdown text={`![a](dovrel-file:${fileId}) ![b](dovrel-file:zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz)`} projectId={null} />);
    render(<Markdown text={'![c](dovrel-file:zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz)'} projectId="p1" />);
    await screen.findByText('c');
    expect(fake.taskFile).not.toHaveBeenCalled();
    expect(screen.queryByRole('img')).toBeNull();
  });
});
