import { describe, expect, it } from 'vitest';
import { cleanLine, readDelivery } from '../src/store/hook-payloads.ts';

describe('what a checked delivery says', () => {
  const repo = { full_name: 'acme/shop' };
  it.each([
    ['github', 'ping', { zen: 'x', repository: repo }, { words: 'Ping', source: 'acme/shop', trigger: false, pull: null }],
    [
      'github',
      'pull_request',
      { action: 'opened', number: 12, pull_request: { title: 'Fix the cart' }, repository: repo },
      { words: 'Pull request #12 opened: Fix the cart', trigger: true, pull: null },
    ],
    [
      'github',
      'pull_request',
      { action: 'closed', number: 12, pull_request: { title: 'Fix', merged: true } },
      { words: 'Pull request #12 closed: Fix', trigger: false, pull: { kind: 'closed', number: 12, merged: true } },
    ],
    [
      'github',
      'check_run',
      { check_run: { name: 'test', status: 'completed', conclusion: 'failure', pull_requests: [{ number: 3 }, { number: 'x' }] } },
      { words: 'Check run test failure', pull: { kind: 'check', numbers: [3], name: 'test', status: 'completed', conclusion: 'failure' } },
    ],
    ['github', 'push', { ref: 'refs/heads/main' }, { words: 'push', trigger: false }],
    [
      'sentry',
      'issue',
      { action: 'created', data: { issue: { title: 'Boom', web_url: 'https://sentry.io/organizations/acme/issues/1/' } } },
      { words: 'New issue: Boom', source: 'acme', trigger: true },
    ],
    ['sentry', 'issue', { action: 'unresolved', data: { issue: { title: 'Boom', web_url: 'https://acme.sentry.io/issues/1/' } } }, { words: 'Issue came back: Boom', source: 'acme', trigger: true }],
    ['sentry', 'issue', { action: 'resolved', data: { issue: { title: 'Boom' } } }, { words: 'Issue resolved: Boom', source: null, trigger: false }],
    [
      'linear',
      'Issue',
      { action: 'create', type: 'Issue', data: { identifier: 'ENG-4', title: 'Slow page' }, url: 'https://linear.app/acme/issue/ENG-4/slow' },
      { words: 'Issue made: ENG-4 Slow page', source: 'acme', trigger: true },
    ],
    ['linear', 'Issue', { action: 'update', type: 'Issue', data: { title: 'Slow' }, updatedFrom: { labelIds: [] } }, { words: 'Issue labelled: Slow', trigger: true }],
    ['linear', 'Issue', { action: 'update', type: 'Issue', data: { title: 'Slow' }, updatedFrom: { title: 'Old' } }, { words: 'Issue changed: Slow', trigger: false }],
    ['linear', 'Comment', { action: 'create', type: 'Comment', organizationId: 'org-1' }, { words: 'Comment create', source: 'org-1', trigger: false }],
  ] as const)('%s %s', (kind, event, payload, expected) => {
    expect(readDelivery(kind, event, payload as Record<string, unknown>)).toMatchObject(expected);
  });

  it('keeps outside text to one bounded line, and reads fields of the wrong type as absent', () => {
    expect(cleanLine('a\nb\u0000c\u2028d   e')).toBe('a b c d e');
    expect(cleanLine('x'.repeat(500))).toHaveLength(200);
    expect(cleanLine({ toString: () => 'no' })).toBe('');
    const odd = readDelivery('github', 'pull_request', { action: ['x'], number: -1, pull_request: 'no', repository: { full_name: 7 } });
    expect(odd).toEqual({ words: 'Pull request changed', source: null, trigger: false, pull: null });
  });
});
