// The sign-in screen's step machine, as pure functions: where it starts, what a step change clears,
// what opening a link does and what submitting the form does in each step.
import { ServerError } from '../http/server-error.ts';
import { INVALID_EMAIL_MESSAGE, displayNameFor, validEmail } from './email.ts';

export type Step = 'email' | 'password' | 'sent' | 'opening' | 'spent' | 'invite-spent' | 'sign-up' | 'invite' | 'confirmed';

/** Read once when the screen opens: the query's link values and the OAuth fragment. */
export interface AddressParams {
  link: string | null;
  reset: string | null;
  invite: string | null;
  email: string | null;
  oauthCode: string | null;
  oauthError: string | null;
  /** The fragment carried an OAuth value and must leave the address at once. */
  dropFragment: boolean;
}

const nonEmpty = (value: string | null): string | null => (value ? value : null);

export function readAddressParams(search: string, hash: string): AddressParams {
  const query = new URLSearchParams(search);
  const fragment = new URLSearchParams(hash.replace(/^#/, ''));
  const oauthCode = fragment.get('dovrel_oauth');
  const oauthError = fragment.get('dovrel_oauth_error');
  return {
    link: nonEmpty(query.get('link')),
    reset: nonEmpty(query.get('reset')),
    invite: nonEmpty(query.get('invite')),
    email: nonEmpty(query.get('email')),
    oauthCode: nonEmpty(oauthCode),
    oauthError: nonEmpty(oauthError),
    dropFragment: oauthCode !== null || oauthError !== null,
  };
}

/** A signed-in person still sees the sign-in screen for these, so the link is handled. */
export function isLinkAddress(search: string): boolean {
  const query = new URLSearchParams(search);
  return Boolean(query.get('link') || query.get('reset'));
}

export function firstStep(params: AddressParams): Step {
  return params.link || params.reset || params.invite ? 'opening' : 'email';
}

export function firstEmail(params: AddressParams): string {
  return params.invite && params.email ? params.email : '';
}

export interface Form {
  email: string;
  password: string;
  code: string;
  name: string;
  error: string | null;
  sentAgain: boolean;
}

export const EMPTY_FORM: Form = { email: '', password: '', code: '', name: '', error: null, sentAgain: false };

/** What changing step clears: the error and the "sent again" mark always, the password and the code by step. */
export function formForStep(form: Form, to: Step): Form {
  return {
    ...form,
    error: null,
    sentAgain: false,
    password: to === 'email' || to === 'sign-up' ? '' : form.password,
    code: to === 'sent' ? form.code : '',
  };
}

export type OpeningPlan =
  | { kind: 'open-link'; token: string }
  | { kind: 'spent' }
  | { kind: 'about-invite'; token: string }
  | { kind: 'none' };

export function openingPlan(params: AddressParams): OpeningPlan {
  if (params.link) return { kind: 'open-link', token: params.link };
  if (params.reset) return { kind: 'spent' };
  if (params.invite) return { kind: 'about-invite', token: params.invite };
  return { kind: 'none' };
}

export const LINK_DID_NOT_OPEN = 'That link did not open.';
export const SOMETHING_WENT_WRONG = 'Something went wrong.';

/** A 400 answer to a link is a state (spent), anything else a message on the opening step. */
export function openingFailure(error: unknown, which: 'link' | 'invite'): { step: Step } | { message: string } {
  if (error instanceof ServerError && error.status === 400) return { step: which === 'link' ? 'spent' : 'invite-spent' };
  return { message: messageOf(error, LINK_DID_NOT_OPEN) };
}

/** The server error's message, or the fallback for anything else. */
export function messageOf(error: unknown, fallback: string = SOMETHING_WENT_WRONG): string {
  return error instanceof ServerError && error.message ? error.message : fallback;
}

export type SubmitPlan =
  | { kind: 'invalid-email'; message: string }
  | { kind: 'go-password' }
  | { kind: 'send-email'; email: string }
  | { kind: 'code'; email: string; code: string }
  | { kind: 'sign-in'; email: string; password: string }
  | { kind: 'join'; askName: true; invite_token: string; email: string; display_name: string }
  | {
      kind: 'sign-up';
      askName: boolean;
      email: string;
      password: string;
      display_name: string;
      invite_token: string | null;
    }
  | { kind: 'none' };

export interface SubmitContext {
  sendsEmail: boolean;
  inviteToken: string | null;
}

export function submitPlan(step: Step, form: Form, ctx: SubmitContext): SubmitPlan {
  const email = form.email.trim();
  const display_name = displayNameFor(form.name, email);
  switch (step) {
    case 'email':
    case 'spent':
      if (!validEmail(email)) return { kind: 'invalid-email', message: INVALID_EMAIL_MESSAGE };
      return ctx.sendsEmail ? { kind: 'send-email', email } : { kind: 'go-password' };
    case 'sent':
      return { kind: 'code', email, code: form.code };
    case 'password':
      return { kind: 'sign-in', email, password: form.password };
    case 'invite':
      if (ctx.sendsEmail && ctx.inviteToken) {
        return { kind: 'join', askName: true, invite_token: ctx.inviteToken, email, display_name };
      }
      return {
        kind: 'sign-up',
        askName: form.name.trim() === '',
        email,
        password: form.password,
        display_name,
        invite_token: ctx.inviteToken,
      };
    case 'sign-up':
      return { kind: 'sign-up', askName: false, email, password: form.password, display_name, invite_token: null };
    default:
      return { kind: 'none' };
  }
}

export const NEW_PASSWORD_LENGTH = 8;

/** Steps that make a new password, which needs 8 characters. */
export function wantsNewPassword(step: Step, sendsEmail: boolean): boolean {
  return step === 'sign-up' || (step === 'invite' && !sendsEmail);
}

/** Whether the step's submit button may be pressed, apart from the server check and busy state. */
export function canSubmit(step: Step, form: Form, sendsEmail: boolean): boolean {
  if (step === 'sent') return form.code.length === 6;
  if (step === 'password') return form.password !== '';
  if (wantsNewPassword(step, sendsEmail)) return form.password.length >= NEW_PASSWORD_LENGTH;
  return true;
}

/** The address label: no scheme and no single trailing "/"; the page origin stands in for "". */
export function hostLabel(address: string, origin: string): string {
  return (address || origin).replace(/^[a-z][a-z0-9+.-]*:\/\//i, '').replace(/\/$/, '');
}
