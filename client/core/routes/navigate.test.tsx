import { act, cleanup, render, renderHook, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppLink } from './AppLink';
import { dropQueryParam, navigate, takeNewParam, taskParam } from './navigate';
import { useCanonicalAddress, useRoute } from './use-route';

let pops = 0;
const countPop = () => pops++;

beforeEach(() => {
  history.replaceState(null, '', '/w/acme/inbox');
  pops = 0;
  window.addEventListener('popstate', countPop);
});

afterEach(() => {
  cleanup();
  window.removeEventListener('popstate', countPop);
});

describe('navigate', () => {
  it('pushes a new entry and announces it; the current address adds nothing', () => {
    const length = history.length;
    navigate('/w/acme/projects');
    expect(location.pathname).toBe('/w/acme/projects');
    expect(history.length).toBe(length + 1);
    expect(pops).toBe(1);
    navigate('/w/acme/projects');
    expect(history.length).toBe(length + 1);
    expect(pops).toBe(1);
    navigate('/w/acme/projects?status=archived');
    expect(history.length).toBe(length + 2);
  });

  it('replaces the entry when asked', () => {
    const length = history.length;
    navigate('/w/acme/settings/profile', { replace: true });
    expect(history.length).toBe(length);
    expect(location.pathname).toBe('/w/acme/settings/profile');
    expect(pops).toBe(1);
  });

  it('takes "new=1" out of the address without a history entry, keeping other parameters', () => {
    navigate('/w/acme/p/STO/tasks?view=v1&new=1');
    const length = history.length;
    expect(takeNewParam()).toBe(true);
    expect(location.search).toBe('?view=v1');
    expect(history.length).toBe(length);
    expect(takeNewParam()).toBe(false);
    dropQueryParam('view');
    expect(location.pathname + location.search).toBe('/w/acme/p/STO/tasks');
  });

  it('removes only the parameter: the fragment stays', () => {
    navigate('/w/acme/p/STO/discuss?new=1&q=x#reply');
    expect(takeNewParam()).toBe(true);
    expect(location.pathname + location.search + location.hash).toBe('/w/acme/p/STO/discuss?q=x#reply');
  });

  it.each([
    ['?task=12', 12],
    ['?task=0', null],
    ['?task=-3', null],
    ['?task=1.5', null],
    ['?task=abc', null],
    ['', null],
  ])('task parameter %s reads %s', (search, value) => {
    expect(taskParam(search)).toBe(value);
  });
});

describe('in-app links', () => {
  it('moves inside the app on a plain click', async () => {
    render(<AppLink to="/w/acme/p/STO/tasks/4">Task 4</AppLink>);
    const link = screen.getByRole('link', { name: 'Task 4' });
    expect(link.getAttribute('href')).toBe('/w/acme/p/STO/tasks/4');
    await userEvent.click(link);
    expect(location.pathname).toBe('/w/acme/p/STO/tasks/4');
  });

  it.each([
    ['control-click', { ctrlKey: true }],
    ['meta-click', { metaKey: true }],
    ['shift-click', { shiftKey: true }],
    ['middle click', { button: 1 }],
  ])('leaves a %s to the browser', (_name, init) => {
    render(<AppLink to="/w/acme/p/STO/tasks/4">Task 4</AppLink>);
    const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init });
    screen.getByRole('link', { name: 'Task 4' }).dispatchEvent(event);
    expect(location.pathname).toBe('/w/acme/inbox');
    expect(event.defaultPrevented).toBe(false);
  });

  it('does nothing when a handler already cancelled the click', async () => {
    render(
      <AppLink to="/w/acme/projects" onClick={(e) => e.preventDefault()}>
        All
      </AppLink>,
    );
    await userEvent.click(screen.getByRole('link', { name: 'All' }));
    expect(location.pathname).toBe('/w/acme/inbox');
  });
});

describe('route hooks', () => {
  it('re-reads the route on every location change and rewrites aliases without a history entry', () => {
    const { result } = renderHook(() => {
      useCanonicalAddress();
      return useRoute();
    });
    expect(result.current).toEqual({ name: 'inbox', slug: 'acme' });
    const length = history.length;
    act(() => navigate('/w/acme/p/STO/threads/42'));
    expect(location.pathname).toBe('/w/acme/p/STO/discuss/42');
    expect(history.length).toBe(length + 1);
    expect(result.current).toEqual({ name: 'project', slug: 'acme', key: 'STO', tab: 'discuss', item: '42' });
    act(() => navigate('/w/acme/p/STO'));
    expect(location.pathname).toBe('/w/acme/p/STO/home');
  });
});
