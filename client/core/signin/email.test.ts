import { describe, expect, it } from 'vitest';
import { displayNameFor, validEmail } from './email.ts';
import { codeComplete, codeDigits } from './code-digits.ts';

describe('validEmail', () => {
  it.each([
    ['ada@example.com', true],
    ['a@b.co', true],
    ['first.last+tag@sub.example.org', true],
    ['', false],
    ['ada', false],
    ['@example.com', false],
    ['ada@@example.com', false],
    ['ada@ex@ample.com', false],
    ['ada@example', false],
    ['ada@.example.com', false],
    ['ada@example.com.', false],
    ['ada @example.com', false],
    ['ada@example.com\t', false],
    [' ada@example.com', false],
    ['a'.repeat(242) + '@example.com', true], // 254 characters
    ['a'.repeat(243) + '@example.com', false], // 255 characters
  ])('%j is %s', (email, valid) => {
    expect(validEmail(email)).toBe(valid);
  });
});

describe('displayNameFor', () => {
  it.each([
    ['  Ada Lovelace ', 'ada@example.com', 'Ada Lovelace'],
    ['', 'ada.l@example.com', 'ada.l'],
    ['   ', 'grace@navy.mil', 'grace'],
  ])('%j with %s gives %j', (typed, email, name) => {
    expect(displayNameFor(typed, email)).toBe(name);
  });
});

describe('codeDigits', () => {
  it.each([
    ['123456', '123456'],
    ['123 456', '123456'],
    ['12a3456', '123456'],
    ['1234567', '123456'],
    ['abc', ''],
    ['９８７６５４', ''], // full-width digits are not the code's digits
    ['12-34-56-78', '123456'],
  ])('%j keeps %j', (typed, kept) => {
    expect(codeDigits(typed)).toBe(kept);
  });

  it.each([
    ['123456', true],
    ['12345', false],
    ['', false],
  ])('%j complete: %s', (code, complete) => {
    expect(codeComplete(code)).toBe(complete);
  });
});
