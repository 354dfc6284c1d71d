import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { EmailChips } from './EmailChips.tsx';
import { addChips, invalidEmailLines, isEmail, splitEmails, validEmails } from './email-chips.ts';

afterEach(cleanup);

describe('email chip rules', () => {
  it.each([
    ['ana@x.io bo@y.org', ['ana@x.io', 'bo@y.org']],
    ['ana@x.io;bo@y.org; cy@z.com', ['ana@x.io', 'bo@y.org', 'cy@z.com']],
    ['  ana@x.io,,\n\tbo@y.org , ', ['ana@x.io', 'bo@y.org']],
    ['', []],
  ])('splits %j', (text, parts) => expect(splitEmails(text)).toEqual(parts));

  it.each([
    ['ana@example.com', true],
    ['a@b.c', true],
    ['first.last+tag@mail.example.org', true],
    ['@example.com', false],
    ['ana', false],
    ['ana@example', false],
    ['ana@example.com.', false],
    ['ana@.example.com', false],
    ['ana@exa@mple.com', false],
    ['an a@example.com', false],
    [`${'a'.repeat(242)}@example.com`, true],
    [`${'a'.repeat(243)}@example.com`, false],
  ])('%s is an address: %s', (text, ok) => expect(isEmail(text)).toBe(ok));

  it('makes three chips from a pasted list and ignores a repeat in another case', () => {
    const chips = addChips([], ['ana@x.io;bo@y.org;cy@z.com']);
    expect(chips).toEqual(['ana@x.io', 'bo@y.org', 'cy@z.com']);
    expect(addChips(chips, ['BO@Y.ORG dee@w.net Dee@W.net'])).toEqual([...chips, 'dee@w.net']);
  });

  it('lists an invalid chip without blocking the others', () => {
    const chips = ['ana@x.io', 'ana@x.io.', 'bo@y.org'];
    expect(validEmails(chips)).toEqual(['ana@x.io', 'bo@y.org']);
    expect(invalidEmailLines(chips)).toEqual(['ana@x.io. is not an email address.']);
  });
});

function Field({ start = [] as string[] }) {
  const [chips, setChips] = useState(start);
  return (
    <>
      <EmailChips chips={chips} onChange={setChips} />
      <output data-testid="chips">{chips.join('|')}</output>
    </>
  );
}

const chips = () => screen.getByTestId('chips').textContent;

describe('the chips field', () => {
  it.each([['Enter'], [','], [' ']])('commits typed text on %j', (key) => {
    render(<Field />);
    const input = screen.getByRole('textbox', { name: 'Emails' });
    expect(input).toHaveAttribute('placeholder', 'name@example.com');
    fireEvent.change(input, { target: { value: 'ana@x.io' } });
    fireEvent.keyDown(input, { key });
    expect(chips()).toBe('ana@x.io');
    expect(input).toHaveValue('');
    expect(input).toHaveAttribute('placeholder', 'Add another');
  });

  it('commits what comes before a separator in changed text', () => {
    render(<Field />);
    const input = screen.getByRole('textbox', { name: 'Emails' });
    fireEvent.change(input, { target: { value: 'ana@x.io, bo@y.org;cy' } });
    expect(chips()).toBe('ana@x.io|bo@y.org');
    expect(input).toHaveValue('cy');
  });

  it('commits on leaving the field and splits pasted text', () => {
    render(<Field />);
    const input = screen.getByRole('textbox', { name: 'Emails' });
    fireEvent.change(input, { target: { value: 'ana@x.io' } });
    fireEvent.blur(input);
    fireEvent.paste(input, { clipboardData: { getData: () => 'bo@y.org; ANA@x.io;cy@z' } });
    expect(chips()).toBe('ana@x.io|bo@y.org|cy@z');
    expect(document.querySelectorAll('[data-invalid]')).toHaveLength(1);
  });

  it('removes the last chip with Backspace only when the field is empty', () => {
    render(<Field start={['ana@x.io', 'bo@y.org']} />);
    const input = screen.getByRole('textbox', { name: 'Emails' });
    fireEvent.change(input, { target: { value: 'c' } });
    fireEvent.keyDown(input, { key: 'Backspace' });
    expect(chips()).toBe('ana@x.io|bo@y.org');
    fireEvent.change(input, { target: { value: '' } });
    fireEvent.keyDown(input, { key: 'Backspace' });
    expect(chips()).toBe('ana@x.io');
    fireEvent.click(screen.getByRole('button', { name: 'Remove ana@x.io' }));
    expect(chips()).toBe('');
  });
});
