import { cleanup, render } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { ListStateRows } from './PageHead';

afterEach(cleanup);

it.each([
  { state: 'reading', list: { data: null, error: null }, count: 0, shown: 'Reading your tokens' },
  { state: 'failed', list: { data: null, error: 'Could not read them.' }, count: 0, shown: null },
  { state: 'empty', list: { data: [], error: null }, count: 0, shown: 'No tokens yet.' },
  { state: 'filled', list: { data: [1, 2], error: null }, count: 2, shown: null },
])('a list that is $state shows $shown across every column', ({ list, count, shown }) => {
  const { container } = render(
    <table>
      <tbody>
        <ListStateRows list={list} count={count} columns={5} reading="Reading your tokens" empty="No tokens yet." />
      </tbody>
    </table>,
  );
  const cells = container.querySelectorAll('td');
  expect(Array.from(cells, (td) => td.textContent)).toEqual(shown ? [shown] : []);
  if (shown) expect(cells[0]).toHaveAttribute('colspan', '5');
});
