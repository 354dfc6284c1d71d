import { describe, expect, it } from 'vitest';
import { isEnvelope, isNewsKind } from './event-kinds';

describe('event kinds', () => {
  it.each([
    ['session.state_changed', false],
    ['session.progress', false],
    ['session.started', true],
    ['session.ended', true],
    ['task.created', true],
    ['thread.replied', true],
  ])('%s counts as news: %s', (kind, news) => {
    expect(isNewsKind(kind)).toBe(news);
  });

  it.each([
    [{ seq: 1, kind: 'task.created', project_id: 'p' }, true],
    [{ seq: '1', kind: 'task.created' }, false],
    [{ seq: Number.NaN, kind: 'task.created' }, false],
    [{ seq: 1 }, false],
    [null, false],
    ['{"seq":1,"kind":"task.created"}', false],
  ])('%j is an envelope: %s', (value, ok) => {
    expect(isEnvelope(value)).toBe(ok);
  });
});
