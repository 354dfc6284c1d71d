// The bug page against a made-up catalogue: choosing the page, the tabs it opens on, and the session
// "Fix it" starts.
import '@testing-library/jest-dom/vitest';
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../../core/api/catalogue.ts', () => ({ api: fake.api }));

import { ServerError } from '../../../core/http/server-error.ts';
import { aTask, ann } from '../../tasks/model/fixtures.ts';
import { fixPrompt } from '../model/fix-prompt.ts';
import { parseBugReport } from '../model/report.ts';
import { BugPage } from './BugPage.tsx';

const wire = {
  page_url: 'https://shop.example.test/cart',
  browser: 'Chromium 131, Linux, 1280x800',
  what_happened: 'Paid once, charged twice.',
  steps: [
    { at: 1, kind: 'open', what: '/cart' },
    { at: 2, kind: 'click', what: 'Pay' },
  ],
  console: [{ at: 2.1, level: 'log', text: 'paying with token ********' }],
  network: [
    { at: 2.2, method: 'POST', url: 'https://shop.example.test/api/pay', status: 200, ms: 90, failed: false, sent: null, came_back: null },
    { at: 2.6, method: 'POST', url: 'https://shop.example.test/api/pay', status: 409, ms: 40, failed: true, sent: '{"card":"********"}', came_back: '{"error":"twice"}' },
  ],
  masked: 2,
  has_recording: false,
  recording_seconds: null,
  total_seconds: 12,
  reported_by: ann,
  created_at: new Date().toISOString(),
  while_task: null,
};
const bug = aTask(7, { kind: 'bug', title: 'Charged twice', key: 'ABC-7', state: 'ready' });

beforeEach(() => {
  localStorage.clear();
  history.replaceState(null, '', '/w/acme/p/ABC/tasks/7');
  fake.api.bugReport = vi.fn(async () => wire);
  fake.api.bugRecording = vi.fn(() => new Promise(() => undefined));
  fake.api.task = vi.fn(async () => ({ task: bug, messages: [], history: [], files: [], last_seq: 1 }));
  fake.api.machines = vi.fn(async () => [{ id: 'm1', name: 'Laptop', online: true, shares: ['/src/shop', '/src/other'], agents: [{ id: 'claude', name: 'Claude' }] }]);
  fake.api.startSession = vi.fn(async () => ({ id: 's9' }));
  fake.api.reply = vi.fn(async () => ({}));
});
afterEach(cleanup);

describe('bug page', () => {
  it('hands over to the ordinary task page when the task has no report', async () => {
    fake.api.bugReport = vi.fn(async () => {
      throw new ServerError('Not found', 'not_found', 404);
    });
    const onNotABug = vi.fn();
    render(<BugPage projectId="p1" taskNumber={7} onNotABug={onNotABug} />);
    await waitFor(() => expect(onNotABug).toHaveBeenCalledTimes(1));
  });

  it('shows another failure in place of the page body', async () => {
    fake.api.bugReport = vi.fn(async () => {
      throw new Error('socket');
    });
    render(<BugPage projectId="p1" taskNumber={7} onNotABug={vi.fn()} />);
    expect(await screen.findByRole('alert')).toHaveTextContent('The report could not be read.');
  });

  it('opens on Calls when a call failed, marks the repeat and the masks', async () => {
    render(<BugPage projectId="p1" taskNumber={7} onNotABug={vi.fn()} />);
    expect(await screen.findByRole('tab', { name: /Calls/ })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByText('sent twice in 400 ms')).toBeInTheDocument();
    expect(screen.getByText('This report was sent without a recording.')).toBeInTheDocument();
    expect(screen.getAllByText('/api/pay')).toHaveLength(2);
    fireEvent.click(screen.getAllByRole('button', { expanded: false })[1]);
    expect(screen.getByText('{"error":"twice"}')).toBeInTheDocument();
    expect(screen.getAllByText('masked').length).toBeGreaterThan(0);
    fireEvent.click(screen.getByRole('tab', { name: /Console/ }));
    fireEvent.click(screen.getByRole('button', { name: /Errors/ }));
    expect(screen.getByText('No errors.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('tab', { name: /Steps/ }));
    expect(screen.getByRole('tab', { name: /Steps/ })).toHaveTextContent('Steps1');
    expect(screen.getByText('Opened')).toBeInTheDocument();
  });

  it('links the tested page only when it is a web address, and shows its masked parts as marks', async () => {
    for (const [page_url, href, shown] of [
      ['https://shop.example.test/cart?t=********', 'https://shop.example.test/cart?t=********', 'https://shop.example.test/cart?t=masked'],
      ['javascript:alert(1)', null, 'javascript:alert(1)'],
    ] as const) {
      fake.api.bugReport = vi.fn(async () => ({ ...wire, page_url, network: [] }));
      render(<BugPage projectId="p1" taskNumber={7} onNotABug={vi.fn()} />);
      fireEvent.click(await screen.findByRole('tab', { name: /Page/ }));
      const link = document.querySelector('.bug-data .bug-facts a');
      expect(link?.getAttribute('href') ?? null).toBe(href);
      expect(link).toHaveTextContent(shown);
      cleanup();
    }
  });

  it('starts a fix session with the prompt, the first shared folder and the task, without claiming it', async () => {
    const onNotABug = vi.fn();
    render(<BugPage projectId="p1" taskNumber={7} onNotABug={onNotABug} />);
    const start = await screen.findByRole('button', { name: 'Start a session' });
    await waitFor(() => expect(start).toBeEnabled());
    fireEvent.click(screen.getByRole('switch'));
    fireEvent.click(start);
    await waitFor(() => expect(fake.api.startSession).toHaveBeenCalledTimes(1));
    const report = parseBugReport(wire);
    expect(fake.api.startSession).toHaveBeenCalledWith('p1', expect.objectContaining({
      prompt: fixPrompt(bug, report!, false),
      machine_id: 'm1',
      agent: 'claude',
      folder: '/src/shop',
      environment: 'dev',
      task_number: 7,
      audience: 'owner',
    }));
    expect(fake.api.taskAction).toBeUndefined();
    await waitFor(() => expect(location.pathname).toBe('/w/acme/p/ABC/sessions/s9'));
  });

  it('shows a refused start in the side panel', async () => {
    fake.api.startSession = vi.fn(async () => {
      throw new ServerError('Laptop is busy.', 'refused', 409);
    });
    render(<BugPage projectId="p1" taskNumber={7} onNotABug={vi.fn()} />);
    const start = await screen.findByRole('button', { name: 'Start a session' });
    await waitFor(() => expect(start).toBeEnabled());
    fireEvent.click(start);
    expect(await screen.findByText('Laptop is busy.')).toBeInTheDocument();
  });
});
