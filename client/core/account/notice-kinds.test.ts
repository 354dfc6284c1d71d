import { describe, expect, it } from 'vitest';
import { emailLine, NOTICE_KIND_ROWS, toggleKind } from './notice-kinds';

describe('toggling an email kind', () => {
  it.each([
    [['approvals'], 'direct', true, ['approvals', 'direct']],
    [['direct', 'approvals'], 'questions', true, ['approvals', 'questions', 'direct']],
    [['approvals', 'direct'], 'approvals', false, ['direct']],
    [['approvals'], 'approvals', true, ['approvals']],
    [[], 'mentions', false, []],
    [['future', 'approvals'], 'ready', true, ['approvals', 'ready', 'future']],
  ])('%j with %s %s gives %j', (list, kind, on, result) => {
    expect(toggleKind(list, kind, on)).toEqual(result);
  });
});

it('lists the kinds in display order with their words', () => {
  expect(NOTICE_KIND_ROWS.map((r) => r.label)).toEqual([
    'Approvals',
    'Prod secrets',
    'Questions',
    'Mentions',
    'Reviews',
    'Memory',
    'Direct messages',
  ]);
  expect(NOTICE_KIND_ROWS[3].explain('Ada Lovelace')).toBe('someone writes @Ada');
});

it.each([
  [{ sends_email: true, email_to: 'a@b.test', email_confirmed: true }, 'To a@b.test, confirmed'],
  [{ sends_email: true, email_to: 'a@b.test', email_confirmed: false }, 'To a@b.test, once you confirm it in Profile'],
  [{ sends_email: false, email_to: 'a@b.test', email_confirmed: true }, 'This server sends no email, so nothing is mailed.'],
])('email line %#', (settings, text) => {
  expect(emailLine({ email: [], ...settings })).toBe(text);
});
