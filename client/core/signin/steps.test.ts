import { describe, expect, it } from 'vitest';
import { ServerError } from '../http/server-error.ts';
import {
  EMPTY_FORM,
  canSubmit,
  firstEmail,
  firstStep,
  formForStep,
  hostLabel,
  isLinkAddress,
  openingFailure,
  openingPlan,
  readAddressParams,
  submitPlan,
  type Form,
  type Step,
} from './steps.ts';

describe('address parameters', () => {
  it.each([
    ['', '', 'email', { kind: 'none' }, false],
    ['?link=abc', '', 'opening', { kind: 'open-link', token: 'abc' }, false],
    ['?reset=r1', '', 'opening', { kind: 'spent' }, false],
    ['?invite=i9&email=a%40b.co', '', 'opening', { kind: 'about-invite', token: 'i9' }, false],
    ['?link=', '', 'email', { kind: 'none' }, false],
    ['', '#dovrel_oauth=c0de', 'email', { kind: 'none' }, true],
    ['', '#dovrel_oauth_error=Denied%20there', 'email', { kind: 'none' }, true],
    ['', '#section', 'email', { kind: 'none' }, false],
  ])('%j %j starts at %s', (search, hash, step, plan, drop) => {
    const params = readAddressParams(search, hash);
    expect(firstStep(params)).toBe(step);
    expect(openingPlan(params)).toEqual(plan);
    expect(params.dropFragment).toBe(drop);
  });

  it('reads the OAuth code and error from the fragment, and the email only with an invite', () => {
    expect(readAddressParams('', '#dovrel_oauth_error=Denied%20there').oauthError).toBe('Denied there');
    expect(readAddressParams('', '#dovrel_oauth=xyz').oauthCode).toBe('xyz');
    expect(firstEmail(readAddressParams('?invite=i&email=ann%40x.io', ''))).toBe('ann@x.io');
    expect(firstEmail(readAddressParams('?email=ann%40x.io', ''))).toBe('');
  });

  it.each([
    ['?link=a', true],
    ['?reset=b', true],
    ['?invite=c', false],
    ['', false],
  ])('%j is a link address: %s', (search, yes) => {
    expect(isLinkAddress(search)).toBe(yes);
  });
});

describe('changing step', () => {
  const filled: Form = { email: 'a@b.co', password: 'secret-pw', code: '123456', name: 'Ann', error: 'Bad', sentAgain: true };
  it.each<[Step, Partial<Form>]>([
    ['email', { password: '', code: '' }],
    ['sign-up', { password: '', code: '' }],
    ['sent', { password: 'secret-pw', code: '123456' }],
    ['password', { password: 'secret-pw', code: '' }],
    ['invite', { password: 'secret-pw', code: '' }],
  ])('to %s', (to, kept) => {
    expect(formForStep(filled, to)).toEqual({ ...filled, error: null, sentAgain: false, ...kept });
  });
});

describe('submitting', () => {
  const form = (fields: Partial<Form>): Form => ({ ...EMPTY_FORM, ...fields });
  const withEmail = { sendsEmail: true, inviteToken: null };
  const noEmail = { sendsEmail: false, inviteToken: null };

  it.each([
    ['email', form({ email: 'nope' }), withEmail, { kind: 'invalid-email', message: 'Enter an email address, like ada@example.com.' }],
    ['spent', form({ email: 'a@b' }), withEmail, { kind: 'invalid-email', message: 'Enter an email address, like ada@example.com.' }],
    ['email', form({ email: ' a@b.co ' }), withEmail, { kind: 'send-email', email: 'a@b.co' }],
    ['spent', form({ email: 'a@b.co' }), withEmail, { kind: 'send-email', email: 'a@b.co' }],
    ['email', form({ email: 'a@b.co' }), noEmail, { kind: 'go-password' }],
    ['sent', form({ email: 'a@b.co', code: '123456' }), withEmail, { kind: 'code', email: 'a@b.co', code: '123456' }],
    ['password', form({ email: 'a@b.co', password: 'pw' }), noEmail, { kind: 'sign-in', email: 'a@b.co', password: 'pw' }],
    [
      'sign-up',
      form({ email: 'grace@navy.mil', password: 'long-enough', name: '' }),
      noEmail,
      { kind: 'sign-up', askName: false, email: 'grace@navy.mil', password: 'long-enough', display_name: 'grace', invite_token: null },
    ],
    [
      'invite',
      form({ email: 'ann@x.io', name: ' Ann B ' }),
      { sendsEmail: true, inviteToken: 'inv' },
      { kind: 'join', askName: true, invite_token: 'inv', email: 'ann@x.io', display_name: 'Ann B' },
    ],
    [
      'invite',
      form({ email: 'ann@x.io', password: 'long-enough' }),
      { sendsEmail: false, inviteToken: 'inv' },
      { kind: 'sign-up', askName: true, email: 'ann@x.io', password: 'long-enough', display_name: 'ann', invite_token: 'inv' },
    ],
    [
      'invite',
      form({ email: 'ann@x.io', password: 'long-enough', name: 'Ann' }),
      { sendsEmail: false, inviteToken: 'inv' },
      { kind: 'sign-up', askName: false, email: 'ann@x.io', password: 'long-enough', display_name: 'Ann', invite_token: 'inv' },
    ],
    ['confirmed', form({}), withEmail, { kind: 'none' }],
  ] as const)('%s %j', (step, f, ctx, plan) => {
    expect(submitPlan(step, f, ctx)).toEqual(plan);
  });

  it.each([
    ['sent', form({ code: '12345' }), true, false],
    ['sent', form({ code: '123456' }), true, true],
    ['sign-up', form({ password: '1234567' }), true, false],
    ['sign-up', form({ password: '12345678' }), true, true],
    ['invite', form({ password: '' }), true, true],
    ['invite', form({ password: 'short' }), false, false],
    ['password', form({ password: '' }), false, false],
    ['email', form({}), true, true],
  ] as const)('%s %j submits: %s', (step, f, sendsEmail, ok) => {
    expect(canSubmit(step, f, sendsEmail)).toBe(ok);
  });
});

describe('opening failures', () => {
  it.each([
    [new ServerError('Spent', 'link_spent', 400), 'link', { step: 'spent' }],
    [new ServerError('Spent', 'invite_spent', 400), 'invite', { step: 'invite-spent' }],
    [new ServerError('Server broke', 'oops', 500), 'link', { message: 'Server broke' }],
    [new Error('plain'), 'invite', { message: 'That link did not open.' }],
  ] as const)('%s on %s', (error, which, outcome) => {
    expect(openingFailure(error, which)).toEqual(outcome);
  });
});

describe('hostLabel', () => {
  it.each([
    ['http://127.0.0.1:8787', 'http://localhost:5173', '127.0.0.1:8787'],
    ['https://dore.example.com/', '', 'dore.example.com'],
    ['https://dore.example.com//', '', 'dore.example.com/'],
    ['', 'http://localhost:5173', 'localhost:5173'],
  ])('%j (origin %j) reads %j', (address, origin, label) => {
    expect(hostLabel(address, origin)).toBe(label);
  });
});
