import { describe, expect, it } from 'vitest';
import { costByProject, countTicks, figures, money, monthSoFar, readUsage, scaledTicks } from './usage.ts';

describe('billing figures', () => {
  it.each([
    [0, 200, 0],
    [1, 200, 1],
    [120, 200, 8],
    [200, 200, 14],
    [900, 200, 14],
    [0.01, 60, 1],
    [30, 60, 7],
    [-3, 60, 0],
  ])('%d of a scale of %d lights %d ticks', (value, scale, ticks) => {
    expect(scaledTicks(value, scale)).toBe(ticks);
  });

  it.each([
    [0, 0],
    [5, 5],
    [14, 14],
    [40, 14],
  ])('a count of %d lights %d ticks', (count, ticks) => {
    expect(countTicks(count)).toBe(ticks);
  });

  it('reads the answer and draws the four figures', () => {
    const usage = readUsage({
      since: '2026-12-01T00:00:00.000Z',
      admins: 2,
      members: 2,
      guests: 1,
      team_machines: [{ id: 'm1', name: 'build-box' }],
      bot_runs: [{ project_name: 'Storefront', runs: 120, cost_usd: 4.5 }],
      reported_usd: 12.345,
    });
    expect(figures(usage, 'Northwind Labs')).toEqual([
      { label: 'People', value: '5', sub: 'in Northwind Labs', ticks: 5 },
      { label: 'Team machines', value: '1', sub: 'added', ticks: 1 },
      { label: 'Bot runs', value: '120', sub: 'this month', ticks: 8 },
      { label: 'Agents reported', value: '$12.35', sub: 'cost', ticks: 3 },
    ]);
    expect(readUsage({ bot_runs: 'nope', team_machines: [null] })).toMatchObject({ admins: 0, bot_runs: [], team_machines: [{ id: '', name: '' }] });
  });

  it('sums each project’s runs and reported cost, "none" only when no run reported one, most runs first', () => {
    expect(
      costByProject([
        { project_name: 'Billing', runs: 2, cost_usd: null },
        { project_name: 'Storefront', runs: 3, cost_usd: null },
        { project_name: 'Storefront', runs: 4, cost_usd: 1.2 },
        { project_name: 'Billing', runs: 1, cost_usd: null },
      ]),
    ).toEqual([
      { project_name: 'Storefront', runs: 7, cost: '$1.20' },
      { project_name: 'Billing', runs: 3, cost: 'none' },
    ]);
  });

  it('writes money and the month so far', () => {
    expect(money(0)).toBe('$0.00');
    expect(money(60)).toBe('$60.00');
    expect(monthSoFar('2026-12-01T00:00:00.000Z', new Date('2026-12-18T09:00:00Z'))).toBe('1 to 18 December');
  });
});
