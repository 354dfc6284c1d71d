// The Connections dialogs: what each calls and when, what it shows, and the words of a failure.
import { StrictMode } from 'react';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ api: {} as Record<string, ReturnType<typeof vi.fn>> }));
vi.mock('../../../core/api/catalogue.ts', () => ({ api: fake.api }));

import { currentNotice, dismissNotice } from '../../../core/ui/notice.ts';
import type { ServiceHook } from '../model/hooks.ts';
import { GithubSetUpDialog, PING_POLL_MS } from './GithubSetUpDialog.tsx';
import { ServiceConnectDialog } from './ServiceConnectDialog.tsx';

const serverError = (message: string) => Object.assign(new Error(message), { name: 'ServerError' });
const hook = (state: string) => ({ project_id: 'p1', project_name: 'Shop', state, repository: null, folder: '/srv/shop', may_set_up: true, failed: null });

beforeEach(() => {
  for (const key of Object.keys(fake.api)) delete fake.api[key];
});
afterEach(() => {
  cleanup();
  dismissNotice();
  vi.useRealTimers();
});

describe('setting up the GitHub webhook', () => {
  it('sets up once, shows the secret, and reads the state every 3 seconds until the ping came', async () => {
    vi.useFakeTimers();
    fake.api.setUpGithubHook = vi.fn(async () => ({ url: 'https://dore.test/hooks/github/abc', secret: 'the-secret', hook: hook('waiting') }));
    const states = ['waiting', 'receiving'];
    fake.api.githubHook = vi.fn(async () => hook(states.shift() ?? 'receiving'));
    render(
      <StrictMode>
        <GithubSetUpDialog projectId="p1" projectName="Shop" repository={null} onClose={() => {}} />
      </StrictMode>,
    );
    await act(async () => {});
    expect(fake.api.setUpGithubHook).toHaveBeenCalledTimes(1);
    expect(screen.getByLabelText('Secret')).toHaveTextContent('the-secret');
    expect(screen.getByText('Add it to the repository on GitHub. You need to be an admin of that repository there.')).toBeInTheDocument();
    expect(screen.getByText('Waiting for GitHub’s ping')).toBeInTheDocument();
    await act(async () => vi.advanceTimersByTime(PING_POLL_MS));
    expect(fake.api.githubHook).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTime(PING_POLL_MS));
    expect(screen.getByText('GitHub’s ping came')).toBeInTheDocument();
    await act(async () => vi.advanceTimersByTime(PING_POLL_MS * 3));
    expect(fake.api.githubHook).toHaveBeenCalledTimes(2);
  });

  it.each([
    [serverError('No repository. A project made from a shared folder has one.'), 'No repository. A project made from a shared folder has one.'],
    [new TypeError('fetch failed'), 'The webhook could not be set up.'],
  ])('shows a refusal in its words, else the fallback', async (err, words) => {
    fake.api.setUpGithubHook = vi.fn(async () => {
      throw err;
    });
    render(<GithubSetUpDialog projectId="p1" projectName="Shop" repository="acme/shop" onClose={() => {}} />);
    expect(await screen.findByRole('alert')).toHaveTextContent(words);
    expect(screen.queryByLabelText('Secret')).toBeNull();
  });
});

describe('connecting a service', () => {
  const service = (state: ServiceHook['state']): ServiceHook => ({
    service: 'linear',
    state,
    url: state === 'not_set_up' ? null : 'https://dore.test/hooks/linear/old',
    source: null,
    set_up_by: null,
    set_up_at: null,
    may_set_up: true,
    failed: null,
    deliveries: [],
  });

  it('sets a hook up first when it is not, then saves the trimmed secret and toasts', async () => {
    fake.api.setUpServiceHook = vi.fn(async () => ({ can_set_up: true, hooks: [{ ...service('needs_secret'), url: 'https://dore.test/hooks/linear/new' }] }));
    fake.api.setServiceSecret = vi.fn(async () => undefined);
    const onClose = vi.fn();
    render(
      <StrictMode>
        <ServiceConnectDialog projectId="p1" projectName="Shop" hook={service('not_set_up')} onClose={onClose} />
      </StrictMode>,
    );
    expect(screen.getByRole('dialog', { name: 'Connect Linear to Shop' })).toBeInTheDocument();
    expect(await screen.findByText('https://dore.test/hooks/linear/new')).toBeInTheDocument();
    expect(fake.api.setUpServiceHook).toHaveBeenCalledTimes(1);
    expect(screen.getByText(/learns your workspace from it\./)).toBeInTheDocument();
    const save = screen.getByRole('button', { name: 'Save the secret' });
    expect(save).toBeDisabled();
    fireEvent.change(screen.getByLabelText('Paste its signing secret here'), { target: { value: '  lin_wh_123 \n' } });
    await act(async () => fireEvent.click(save));
    expect(fake.api.setServiceSecret).toHaveBeenCalledWith('p1', 'linear', 'lin_wh_123');
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(currentNotice()).toMatchObject({ title: 'Linear’s secret is saved', detail: 'It waits for Linear’s first delivery.' });
  });

  it('keeps the address of a hook already set up, and shows why a secret was not saved', async () => {
    fake.api.setUpServiceHook = vi.fn();
    fake.api.setServiceSecret = vi.fn(async () => {
      throw new TypeError('offline');
    });
    const onClose = vi.fn();
    render(<ServiceConnectDialog projectId="p1" projectName="Shop" hook={service('waiting')} onClose={onClose} />);
    expect(screen.getByText('https://dore.test/hooks/linear/old')).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText('Paste its signing secret here'), { target: { value: 'x' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Save the secret' })));
    expect(await screen.findByRole('alert')).toHaveTextContent('The secret was not saved.');
    expect(fake.api.setUpServiceHook).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });
});
