import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { api } from '../../../core/api/catalogue.ts';
import { readWatchAsk, roundsInWords, watchAskCard, type WatchAskItem } from './watch-ask.ts';
import { WatchAskCard } from './WatchAskCard.tsx';

const item = (fields: Partial<WatchAskItem> = {}): WatchAskItem => ({
  sessionId: 's1',
  project: 'Storefront',
  kind: 'review',
  about: 'Maya',
  number: 7,
  task: 'SHOP-4',
  machine: 'Studio',
  machineOnline: false,
  state: 'waiting',
  ended: false,
  rounds: 3,
  agent: 'Claude Code',
  at: '2026-12-18T10:00:00Z',
  ...fields,
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('watch ask cards', () => {
  it.each([
    [
      'a review while the machine is off',
      {},
      'Review asked on #7, and its session can’t start',
      'Maya asked for changes on #7. Your machine Studio is off, so it waits until Studio is back.',
      'It goes on when Studio comes back.',
    ],
    [
      'a failed check of an ended session, nobody named',
      { kind: 'check', about: 'build', ended: true },
      '#7 failed a check, and its session can’t start',
      'build failed on #7. Its session ended and your machine Studio is off, so it waits until Studio is back.',
      'It carries on in a new session when Studio comes back.',
    ],
    [
      'a review with no reviewer',
      { about: null },
      'Review asked on #7, and its session can’t start',
      'Someone asked for changes on #7. Your machine Studio is off, so it waits until Studio is back.',
      'It goes on when Studio comes back.',
    ],
    [
      'rounds used on a review',
      { state: 'asked', rounds: 3, machineOnline: true },
      '#7 got another review ask',
      'Your session on SHOP-4 took on three rounds of fixes and Maya asks for changes again. It stopped so it does not go round in circles.',
      null,
    ],
    [
      'rounds used on a check, twelve of them',
      { state: 'asked', kind: 'check', about: 'test', rounds: 12 },
      '#7 failed its checks again',
      'Your session on SHOP-4 took on 12 rounds of fixes and test fails again. It stopped so it does not go round in circles.',
      null,
    ],
  ])('%s', (_, fields, title, text, line) => {
    const card = watchAskCard(item(fields));
    expect(card).toMatchObject({ pill: 'Pull request', title, text, line });
  });

  it('chips the task, the number and the machine, and offers the actions of each state', () => {
    const waiting = watchAskCard(item());
    expect(waiting.chips).toEqual(['SHOP-4', '#7', 'Studio, off']);
    expect(waiting.actions.map((a) => [a.label, a.disabled, a.tip])).toEqual([
      ['Stop watching', false, null],
      ['Use another machine', true, 'Moving a session to another machine is not built yet'],
    ]);
    const asked = watchAskCard(item({ state: 'asked', machineOnline: true, task: null }));
    expect(asked.chips).toEqual(['#7', 'Studio']);
    expect(asked.actions.map((a) => a.label)).toEqual(['Stop watching', 'Open the session', 'Let it try 3 more']);
  });

  it.each([
    [0, 'no'],
    [1, 'one'],
    [9, 'nine'],
    [10, '10'],
  ])('%i rounds read %s', (n, words) => {
    expect(roundsInWords(n)).toBe(words);
  });

  it('reads an inbox item and refuses one without a number', () => {
    expect(readWatchAsk({ session_id: 's', number: 3, kind: 'review', task: { key: 'SHOP-1' }, machine_online: true, rounds: 2 })).toMatchObject({
      sessionId: 's',
      number: 3,
      task: 'SHOP-1',
      machineOnline: true,
      rounds: 2,
    });
    expect(readWatchAsk({ session_id: 's' })).toBeNull();
  });

  it('"Let it try 3 more" sends watchMore; a refusal shows the server’s words in the card', async () => {
    const more = vi.spyOn(api, 'watchMore').mockRejectedValueOnce(new Error('It is not asking for more rounds of fixes.'));
    const open = vi.fn();
    render(<WatchAskCard item={item({ state: 'asked' })} onOpen={open} />);
    fireEvent.click(screen.getByRole('button', { name: 'Let it try 3 more' }));
    expect(more).toHaveBeenCalledWith('s1');
    await waitFor(() => expect(screen.getByRole('alert').textContent).toBe('It is not asking for more rounds of fixes.'));
    fireEvent.click(screen.getByRole('button', { name: 'Open the session' }));
    expect(open).toHaveBeenCalledWith('s1');
  });
});
