import { describe, expect, it } from 'vitest';
import type { SessionRecord } from '../model/types.ts';
import { openingPage, pageEvent, pageFailed, pageLoaded, pageRecord, streamCursor } from './session-page.ts';

const record = (state: string) => ({ id: 's1', state, agent: 'codex', agent_name: null }) as unknown as SessionRecord;
const at = '2026-01-05T10:00:00Z';

describe('session page', () => {
  it('folds the loaded events, follows from the last seq and drops repeats', () => {
    const page = pageLoaded(openingPage('s1'), record('running'), [
      { seq: 1, created_at: at, update: { type: 'prompt', text: 'hi' } },
      { seq: 2, created_at: at, update: { type: 'agent_text', text: 'Hel' } },
    ]);
    expect(streamCursor(page)).toBe(2);
    expect(pageEvent(page, { seq: 2, created_at: at, update: { type: 'agent_text', text: 'again' } })).toBe(false);
    expect(pageEvent(page, { seq: 3, created_at: at, update: { type: 'agent_text', text: 'lo' } })).toBe(true);
    const agent = page.fold.items[1];
    expect(agent.type === 'agent' && agent.parts[0]).toMatchObject({ kind: 'text', text: 'Hello' });
  });
  it('starts from 0 without events and settles asks when the record ends', () => {
    const page = pageLoaded(openingPage('s1'), record('running'), []);
    expect(streamCursor(page)).toBe(0);
    pageEvent(page, { seq: 1, created_at: at, update: { type: 'permission_request', request_id: 'r', tool_call_id: null, title: 't', options: [] } });
    const next = pageRecord(page, record('ended'));
    const agent = next.fold.items[0];
    expect(agent.type === 'agent' && agent.parts[0]).toMatchObject({ kind: 'ask', ask: { answer: null } });
  });
  it('reports a failed load', () => {
    expect(pageFailed(openingPage('s1'), null)).toMatchObject({ status: 'failed', error: 'Could not open this session.' });
    expect(pageFailed(openingPage('s1'), 'Not found').error).toBe('Not found');
  });
});
