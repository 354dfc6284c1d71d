import '@testing-library/jest-dom/vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import type { Workspace } from '../api/types.ts';
import { lazyPlace } from './lazy-place.tsx';
import type { PlaceProps } from './place-registry.ts';

afterEach(cleanup);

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
