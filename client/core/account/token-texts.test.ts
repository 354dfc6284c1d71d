import { describe, expect, it } from 'vitest';
import { madeLine, mcpSnippet, tokenDays, tokenShown } from './token-texts';

const token = { id: 't', name: 'CI', hint: 'x9Qa', read_only: true, last_used_at: null, expires_at: null };

it.each([
  ['30', 30],
  ['90', 90],
  ['365', 365],
  ['never', undefined],
] as const)('ending %s sends days %s', (ends, days) => {
  expect(tokenDays(ends)).toBe(days);
});

describe('made token line', () => {
  it.each([
    [{ read_only: true, expires_at: null }, 'Only reads · never ends'],
    [{ read_only: false, expires_at: '2026-09-18T12:00:00Z' }, 'Reads and changes · ends Sep 18, 2026'],
  ])('%j', (fields, text) => {
    expect(madeLine({ ...token, ...fields })).toBe(text);
  });
});

it('shows the prefix, an ellipsis and the hint', () => {
  expect(tokenShown(token)).toBe('dvt_…x9Qa');
});

it('the MCP snippet passes the address, a token and the project as the three variables', () => {
  const text = mcpSnippet('https://dore.example.com', 'STO');
  expect(text).toContain('DOVREL_URL=https://dore.example.com');
  expect(text).toContain('DOVREL_TOKEN=');
  expect(text).toContain('DOVREL_PROJECT=STO');
});
