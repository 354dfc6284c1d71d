import { describe, expect, it } from 'vitest';
import { describeAnyEvent, describeProjectEvent } from './describe-project-event.ts';

const event = (payload: Record<string, unknown>) => ({ kind: 'github_hook.changed', actor: null, payload });

describe('GitHub webhook sentences', () => {
  it.each([
    [{ state: 'no_repository' }, "GitHub's webhook has no repository yet."],
    [{ state: 'not_set_up', repository: 'acme/shop' }, "GitHub's webhook was taken away."],
    [{ state: 'waiting', repository: null }, "GitHub's webhook was set up and waits for GitHub's first delivery."],
    [{ state: 'waiting', repository: 'acme/shop' }, "GitHub's webhook was set up for acme/shop and waits for GitHub's first delivery."],
    [{ state: 'receiving', repository: 'acme/shop', last: 'Ping' }, "GitHub's webhook for acme/shop took a delivery: Ping."],
    [{ state: 'receiving', repository: null, last: null }, "GitHub's webhook took a delivery."],
    [{ state: 'receiving', repository: 'acme/shop', last: 'Pull request #4 opened: Why?' }, "GitHub's webhook for acme/shop took a delivery: Pull request #4 opened: Why?"],
    [{ state: 'failed', repository: 'acme/shop' }, "GitHub's webhook for acme/shop refused a delivery it could not check."],
    [{ state: 'failed' }, "GitHub's webhook refused a delivery it could not check."],
  ])('%o', (payload, text) => {
    expect(describeProjectEvent(event(payload))).toMatchObject({ text, bare: true });
  });

  it('bounds what a delivery said, and leaves an unknown state to the general words', () => {
    const said = describeProjectEvent(event({ state: 'receiving', last: 'x'.repeat(500) }))!;
    expect(said.text.length).toBeLessThan(200);
    expect(describeProjectEvent(event({ state: 'odd' }))).toBeNull();
    expect(describeAnyEvent(event({ state: 'odd' })).text).toBe('changed a github hook.');
  });
});
