import { describe, expect, it } from 'vitest';
import { describeProjectEvent } from './describe-project-event.ts';

const on = { number: 4, key: 'SHOP-4' };
const event = (payload: Record<string, unknown>) => ({ kind: 'pull.watch', payload: { number: 12, agent: 'claude-code', agent_name: null, task: null, ...payload } });

describe('pull-request watch sentences', () => {
  it.each([
    [{ what: 'watching' }, 'A session with Claude Code watches #12.', undefined],
    [{ what: 'fixing_check' }, 'Claude Code fixed a failed check on #12.', undefined],
    [{ what: 'fixing_conflict' }, 'Claude Code merged the base into #12 to fix its conflicts.', undefined],
    [{ what: 'fixing_review', reviewer: 'Maya Lindqvist' }, "Claude Code answered Maya Lindqvist's review on #12.", undefined],
    [{ what: 'fixing_review', reviewer: null }, 'Claude Code answered a review on #12.', undefined],
    [{ what: 'asked' }, 'Claude Code used its rounds of fixes on #12 and asks its owner.', 'amber'],
    [{ what: 'waiting' }, 'The fix for #12 waits for its machine.', undefined],
    [{ what: 'merged', by: { id: 'u', display_name: 'Maya Lindqvist' } }, 'Maya Lindqvist merged #12, and its session ended.', 'green'],
    [{ what: 'merged', by: null }, 'Someone merged #12, and its session ended.', 'green'],
    [{ what: 'closed' }, '#12 was closed without merging.', undefined],
    [{ what: 'stopped' }, '#12 is not watched any more.', undefined],
    [{ what: 'again' }, '#12 changed.', undefined],
  ])('%o', (payload, text, tone) => {
    const said = describeProjectEvent(event(payload));
    expect(said).toMatchObject({ text, bare: true, chip: 'Pull request' });
    expect(said?.tone).toBe(tone);
    expect(said?.task).toBeUndefined();
  });

  it('names an agent it does not know by the name it reported, and chips the task', () => {
    expect(describeProjectEvent(event({ what: 'watching', agent: 'my-agent', agent_name: 'Hal', task: on }))).toMatchObject({
      text: 'A session with Hal watches #12.',
      task: on,
    });
  });
});
