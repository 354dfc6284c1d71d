// Server information, signing in, and the signed-in account ("/me").
import { del, enc, get, patch, post, put, type Call } from './call.ts';
import type { Answer, Info, LinkAbout, LinkResult, Me, NewId, SignInAnswer } from './types.ts';

export interface SignUpInput {
  email: string;
  password: string;
  display_name: string;
  workspace_name?: string | null;
  invite_token?: string | null;
}

export interface NewApiToken {
  name: string;
  read_only: boolean;
  /** Left out for a token that never ends. */
  days?: number | null;
}

export interface NewPasskey {
  challenge_id: string;
  credential_id: string;
  client_data_json: string;
  attestation_object: string;
  password: string;
  code: string;
}

/** `oauthStart` builds an address the page navigates to; it makes no request. */
export function oauthStartPath(provider: string, returnTo: string): string {
  return `/auth/oauth/${provider}?return_to=${enc(returnTo)}`;
}

export const signInCalls = {
  info: (serverAddress?: string): Call<Info> => ({ ...get<Info>('/info'), server: serverAddress }),
  signUp: (input: SignUpInput) =>
    post<SignInAnswer>('/auth/sign-up', {
      email: input.email,
      password: input.password,
      display_name: input.display_name,
      workspace_name: input.workspace_name ?? null,
      invite_token: input.invite_token ?? null,
    }),
  signIn: (email: string, password: string) => post<SignInAnswer>('/auth/sign-in', { email, password }),
  oauthRedeem: (code: string) => post<SignInAnswer>('/auth/oauth/redeem', { code }),
  continueWithEmail: (email: string) => post('/auth/email', { email }),
  signInWithCode: (email: string, code: string) => post<LinkResult>('/auth/code', { email, code }),
  openLink: (token: string, password: string | null = null) => post<LinkResult>('/auth/link', { token, password }),
  linkAbout: (token: string) => post<LinkAbout>('/auth/link/about', { token }),
  joinFromInvite: (invite_token: string, email: string, display_name: string) =>
    post<SignInAnswer>('/auth/join', { invite_token, email, display_name }),
  redeemHandoff: (code: string) => post<SignInAnswer>('/auth/handoff', { code }),
  signOut: () => post('/auth/sign-out'),
  sendSignInLink: (body: object) => post('/auth/sign-in-link', body),
};

export const accountCalls = {
  me: () => get<Me>('/me'),
  changeProfile: (display_name: string) => patch('/me', { display_name }),
  /** `current` is empty when setting a first password. */
  changePassword: (current: string, next: string) => post('/me/password', { current, new: next }),
  changePreferences: (hold_to_approve: boolean) => patch('/me/preferences', { hold_to_approve }),
  changeEmail: (email: string, password: string, code: string) => post('/me/email', { email, password, code }),
  sendConfirmLink: () => post('/me/email/confirm'),
  sendChangeLinkAgain: () => post('/me/email/again'),
  sendConfirmCode: () => post('/me/confirm-code'),
  signIns: () => get<{ sign_ins: Answer[] }>('/me/sign-ins'),
  endSignIn: (signInId: string) => del(`/me/sign-ins/${signInId}`),
  apiTokens: () => get<Answer>('/me/api-tokens'),
  makeApiToken: (input: NewApiToken) =>
    post<Answer>('/me/api-tokens', {
      name: input.name,
      read_only: input.read_only,
      ...(input.days === undefined || input.days === null ? {} : { days: input.days }),
    }),
  removeApiToken: (tokenId: string) => del(`/me/api-tokens/${tokenId}`),
  passkeys: () => get<{ passkeys: Answer[]; uses: unknown; [field: string]: unknown }>('/me/passkeys'),
  passkeyOptions: (action: object) => post<Answer>('/me/passkeys/options', { action }),
  addPasskey: (input: NewPasskey) =>
    post<NewId>('/me/passkeys', {
      challenge_id: input.challenge_id,
      credential_id: input.credential_id,
      client_data_json: input.client_data_json,
      attestation_object: input.attestation_object,
      password: input.password,
      code: input.code,
    }),
  removePasskey: (passkeyId: string) => del(`/me/passkeys/${passkeyId}`),
  notices: () => get<Answer>('/me/notices'),
  changeNotices: (email: string[]) => put<Answer>('/me/notices', { email }),
  handoff: () => post<Answer>('/me/handoff'),
  registerDevice: (body: object) => post('/me/device', body),
  forgetDevice: () => del('/me/device'),
};
