import '@testing-library/jest-dom/vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, expect, it, vi } from 'vitest';
import type { Workspace } from '../api/types.ts';
import { lazyPlace } from './lazy-place.tsx';
import type { PlaceProps } from './place-registry.ts';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

it('shows the quiet Loading until the screen has loaded, then the screen with its props', async () => {
  let arrive: (component: (props: PlaceProps) => React.JSX.Element) => void = () => {};
  const Place = lazyPlace(() => new Promise((resolve) => (arrive = resolve)));
  const workspace = { id: 'w1', slug: 'acme', name: 'Acme' } as Workspace;
  render(<Place workspace={workspace} project={null} view={null} page="machines" label="Machines" />);
  expect(screen.getByRole('status')).toHaveTextContent('Loading');
  await act(async () => arrive(({ workspace: w, label }) => <h2>{`${label} of ${w.name}`}</h2>));
  expect(await screen.findByRole('heading', { name: 'Machines of Acme' })).toBeInTheDocument();
  expect(screen.queryByRole('status')).toBeNull();
});

it('shows the failure words when the code does not arrive, and loads it again on "Try again"', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const load = vi
    .fn<() => Promise<(props: PlaceProps) => React.JSX.Element>>()
    .mockRejectedValueOnce(new TypeError('Failed to fetch dynamically imported module: /assets/MachinesPage-1a2b.js'))
    .mockResolvedValueOnce(({ label }) => <h2>{label}</h2>);
  const Place = lazyPlace(load);
  const workspace = { id: 'w1', slug: 'acme', name: 'Acme' } as Workspace;
  render(
    <>
      <nav aria-label="Places" />
      <Place workspace={workspace} project={null} view={null} page="machines" label="Machines" />
    </>,
  );
  expect(await screen.findByRole('alert')).toHaveTextContent('Could not load this.');
  expect(screen.getByRole('navigation', { name: 'Places' })).toBeInTheDocument();
  await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
  expect(await screen.findByRole('heading', { name: 'Machines' })).toBeInTheDocument();
  expect(screen.queryByRole('alert')).toBeNull();
  expect(load).toHaveBeenCalledTimes(2);
});

it('shows "Something went wrong." when the screen fails while drawing, and draws it again on "Try again"', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  let fail = true;
  const Place = lazyPlace(async () => ({ label }: PlaceProps) => {
    if (fail) throw new Error('cannot read x of undefined');
    return <h2>{label}</h2>;
  });
  const workspace = { id: 'w1', slug: 'acme', name: 'Acme' } as Workspace;
  render(<Place workspace={workspace} project={null} view={null} page="machines" label="Machines" />);
  expect(await screen.findByRole('alert')).toHaveTextContent('Something went wrong.');
  fail = false;
  await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
  expect(await screen.findByRole('heading', { name: 'Machines' })).toBeInTheDocument();
});
