import { describe, expect, it } from 'vitest';
import { askLead, askSecrets, findSecretsAsk, refusal } from './secrets-ask.ts';

const inbox = (secrets: unknown[]) => ({ items: [], memory: [], permissions: [], secrets, pulls: [], mentions: [] });
const item = (request: Record<string, unknown>, may_approve = true) => ({
  request: { state: 'asking', owner: { id: 'u', display_name: 'Mira Holt' }, command: 'npm run deploy', every: false, names: ['A', 'B'], ...request },
  project: { id: 'p', name: 'Storefront', key: 'STO' },
  may_approve,
});

describe('the phone approval ask', () => {
  it('is found in any workspace by its id or requestId', () => {
    const found = findSecretsAsk([inbox([]), inbox([item({ id: 'r1' }), item({ requestId: 'r2' })])], 'r2');
    expect(found).toMatchObject({ id: 'r2', owner: 'Mira Holt', project: 'Storefront', command: 'npm run deploy', names: ['A', 'B'] });
    expect(findSecretsAsk([inbox([item({ id: 'r1' })]), { secrets: 'broken' }, null], 'r3')).toBeNull();
  });

  it.each([
    [null, 'This ask is no longer waiting.'],
    [{ state: 'approved', mayApprove: true }, 'This ask is no longer waiting.'],
    [{ state: 'asking', mayApprove: false }, 'Only an admin can approve Prod secrets.'],
    [{ state: 'expired', mayApprove: false }, 'This ask is no longer waiting.'],
    [{ state: 'asking', mayApprove: true }, null],
  ])('%j refuses with %j', (fields, words) => {
    const ask = fields && { id: 'r', owner: 'A', project: 'P', command: '', every: false, names: [], ...fields };
    expect(refusal(ask)).toBe(words);
  });

  it('describes the ask', () => {
    const ask = findSecretsAsk([inbox([item({ id: 'r1' })])], 'r1')!;
    expect(askLead(ask)).toBe('For Mira’s session in Storefront, as you saw in the app.');
    expect(askSecrets(ask)).toBe('A, B');
    expect(askSecrets({ ...ask, every: true })).toBe('Every locked secret');
  });
});
