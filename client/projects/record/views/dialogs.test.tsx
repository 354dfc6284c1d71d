// The record's dialogs: what they send and the words of a refusal.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../../core/api/catalogue.ts', () => ({ api: fake.api }));
vi.mock('../../../core/http/request.ts', () => ({ saveToDisk: vi.fn() }));

import { ServerError } from '../../../core/http/server-error.ts';
import { currentNotice, dismissNotice } from '../../../core/ui/notice.ts';
import type { ChangelogEntry } from '../model/read.ts';
import { ExportDialog, PublishDialog } from './history-dialogs.tsx';

const project = { id: 'p1', key: 'STO', name: 'Storefront' } as never;
const entry = (kind: 'added' | 'fixed'): ChangelogEntry => ({ id: kind, kind, text: kind, task: null, author: null, report_id: 'r', created_at: '', version: null });

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
  fake.api.recordCounts = vi.fn(async () => ({ decisions: 1200, reports: 1, memory: 3, changelog_versions: 1, activity: 40 }));
});
afterEach(() => {
  cleanup();
  dismissNotice();
});

describe('publishing a version', () => {
  it.each([
    ['a name used already', new ServerError('v2 is already published.', 'already_published', 409), 'v2 is already used. Pick another name.'],
    ['another refusal', new ServerError('There is nothing unreleased to publish.', 'nothing_to_publish', 409), 'There is nothing unreleased to publish.'],
    ['no answer', new ServerError('Could not reach the server.', 'unreachable', 0), 'Could not publish it.'],
  ])('says so for %s and stays open', async (_, error, words) => {
    fake.api.publishChangelog = vi.fn(async () => Promise.reject(error));
    const onClose = vi.fn();
    render(<PublishDialog project={project} unreleased={[entry('added'), entry('fixed')]} onClose={onClose} />);
    expect(screen.getByText('The 2 unreleased lines become this version. Reports posted after this start the next one.')).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: ' v2 ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Publish v2' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(words);
    expect(fake.api.publishChangelog).toHaveBeenCalledWith('p1', 'v2');
    expect(onClose).not.toHaveBeenCalled();
  });

  it('toasts the name once published and closes', async () => {
    fake.api.publishChangelog = vi.fn(async () => ({}));
    const onClose = vi.fn();
    render(<PublishDialog project={project} unreleased={[entry('added')]} onClose={onClose} />);
    expect(screen.getByText('1 added · 0 changed · 0 fixed')).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Spring' } });
    fireEvent.click(screen.getByRole('button', { name: 'Publish Spring' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(currentNotice()?.title).toBe('Spring published');
  });
});

describe('exporting the record', () => {
  it('sends the chosen parts in the listed order, and needs at least one', async () => {
    fake.api.exportRecord = vi.fn(async () => ({ blob: new Blob(['x']), name: 'sto-record.zip' }));
    const onClose = vi.fn();
    render(<ExportDialog project={project} onClose={onClose} />);
    await act(async () => {});
    expect(screen.getByText('1,200 decisions')).toBeInTheDocument();
    for (const part of ['Decisions', 'Reports', 'Accepted memory', 'Changelog']) fireEvent.click(screen.getByRole('checkbox', { name: new RegExp(`^${part}`) }));
    expect(screen.getByText('Pick at least one part.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Export' })).toBeDisabled();
    fireEvent.click(screen.getByRole('checkbox', { name: /^The project’s events/ }));
    fireEvent.click(screen.getByRole('checkbox', { name: /^Decisions/ }));
    fireEvent.click(screen.getByRole('radio', { name: 'JSON' }));
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(fake.api.exportRecord).toHaveBeenCalledWith('p1', ['decisions', 'events'], 'json', undefined);
    expect(currentNotice()).toMatchObject({ title: 'Exported', detail: 'sto-record.zip' });
  });
});
