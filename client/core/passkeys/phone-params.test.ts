import { describe, expect, it } from 'vitest';
import { backWithApproved, readPhoneParams } from './phone-params.ts';
import { actionCard, submitLabel } from './action-card.ts';

describe('phone approval address', () => {
  it.each([
    ['#code=c1&request=r1&back=dovrelwork%3A%2F%2Finbox', { code: 'c1', request: 'r1', back: 'dovrelwork://inbox' }],
    ['#code=c1&request=r1&back=exps%3A%2F%2Fhost%2Fx%3Fa%3D1', { code: 'c1', request: 'r1', back: 'exps://host/x?a=1' }],
    ['#code=c1&request=r1&back=exp%3A%2F%2F10.0.0.2', { code: 'c1', request: 'r1', back: 'exp://10.0.0.2' }],
    ['#code=c1&request=r1&back=https%3A%2F%2Fevil.example', { code: 'c1', request: 'r1', back: null }],
    ['#code=c1&request=r1&back=javascript%3Aalert(1)', { code: 'c1', request: 'r1', back: null }],
    ['#code=c1&request=r1&back=dovrelwork%3Ainbox', { code: 'c1', request: 'r1', back: null }],
    ['#request=r1', { code: null, request: 'r1', back: null }],
    ['', { code: null, request: null, back: null }],
  ])('%j', (hash, params) => {
    expect(readPhoneParams(hash)).toEqual(params);
  });

  it.each([
    ['dovrelwork://inbox', 'dovrelwork://inbox?approved=r%2F1'],
    ['exps://h/x?a=1', 'exps://h/x?a=1&approved=r%2F1'],
    ['exp://h/x?', 'exp://h/x?approved=r%2F1'],
    ['exp://h/x#top', 'exp://h/x?approved=r%2F1#top'],
  ])('going back to %j', (back, address) => {
    expect(backWithApproved(back, 'r/1')).toBe(address);
  });
});

describe('add-passkey action cards', () => {
  it.each([
    [null, null, 'Add a passkey'],
    [{ type: 'register' } as const, null, 'Add a passkey'],
    [{ type: 'approve', request_id: 'r' } as const, 'Then the approval goes on', 'Add a passkey and approve'],
    [{ type: 'lock', project_id: 'p', lock: 'off' } as const, 'Then the lock changes', 'Add a passkey and go on'],
    [{ type: 'unlock', project_id: 'p', name: 'STRIPE_KEY' } as const, 'Then the secret is unlocked', 'Add a passkey and go on'],
  ])('%j', (action, title, button) => {
    expect(actionCard(action)?.title ?? null).toBe(title);
    expect(submitLabel(action)).toBe(button);
  });

  it('names the secret being unlocked', () => {
    expect(actionCard({ type: 'unlock', project_id: 'p', name: 'STRIPE_KEY' })?.line).toBe(
      'STRIPE_KEY is taken out of the chosen secrets. The passkey stays in Settings, Passkeys.',
    );
  });
});
