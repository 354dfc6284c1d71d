// The fold against generated sessions: plausible turns shuffled, duplicated, dropped and mixed with
// unknown ids, unknown types and malformed fields. Seeded, so every run folds the same sessions.
import { describe, expect, it } from 'vitest';
import { appendEvent, applyEvent, createFold, foldEvents, type FoldState } from './fold.ts';
import { messageBlocks, thinkingTexts } from './layout.ts';
import type { AgentItem, SessionEvent, Step } from './types.ts';

type Update = Record<string, unknown>;

/** A small, well-mixed generator (mulberry32). */
function random(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

interface Dice {
  chance(p: number): boolean;
  int(n: number): number;
  pick<T>(list: readonly T[]): T;
}

const dice = (next: () => number): Dice => ({
  chance: (p) => next() < p,
  int: (n) => Math.floor(next() * n),
  pick: (list) => list[Math.floor(next() * list.length)],
});

const STATUSES = ['pending', 'in_progress', 'completed', 'failed', 'weird'];
const KINDS = ['execute', 'edit', 'read', 'search', 'think', 'tab_open', 'other', ''];

/** One plausible turn of an agent, as a runner reports it. */
function turn(d: Dice, n: number): Update[] {
  const out: Update[] = [{ type: 'prompt', text: `ask ${n}`, attached: d.chance(0.2) ? [{ kind: 'file', name: 'a.txt' }] : [] }];
  let calls = 0;
  const steps = 1 + d.int(5);
  for (let s = 0; s < steps; s++) {
    if (d.chance(0.4)) out.push({ type: 'agent_thought', text: `hm ${s}` });
    if (d.chance(0.5)) out.push({ type: 'agent_text', text: `chunk ${s} ` });
    const id = `call-${n}-${++calls}`;
    out.push({ type: 'tool_call', id, title: `Run step ${s}`, kind: d.pick(KINDS), status: 'in_progress', locations: [{ path: 'a.ts', line: 1 }] });
    if (d.chance(0.3)) {
      out.push({ type: 'permission_request', request_id: `ask-${n}-${calls}`, tool_call_id: id, title: 'May I?', options: [{ id: 'allow', name: 'Allow', kind: 'allow_once' }] });
      out.push({ type: 'permission_resolved', request_id: `ask-${n}-${calls}`, option_id: d.chance(0.8) ? 'allow' : null });
    }
    if (d.chance(0.3)) out.push({ type: 'tool_update', id, output: 'some output' });
    out.push({ type: 'tool_update', id, status: d.chance(0.85) ? 'completed' : 'failed', exit_code: d.chance(0.5) ? 0 : null });
  }
  if (d.chance(0.5)) out.push({ type: 'plan', entries: [{ content: 'Read', status: 'completed' }, { content: 'Change', status: d.pick(STATUSES) }] });
  if (d.chance(0.3)) out.push({ type: 'changes', files: [{ path: 'a.ts', added: 1, removed: 0 }], patch: '' });
  out.push({ type: 'agent_text', text: 'Done.' });
  if (d.chance(0.15)) out.push({ type: 'stopped' });
  return out;
}

/** Anything at all that could come down the wire. */
function noise(d: Dice): Update | unknown {
  const id = d.pick(['call-1-1', 'call-2-1', 'zz', '', 'think-3']);
  const options: (() => Update | unknown)[] = [
    () => ({ type: 'tool_update', id, status: d.pick(STATUSES) }),
    () => ({ type: 'tool_call', id, title: d.pick(['again', '', 'mcp__dovrel__update_checklist']), kind: d.pick(KINDS), status: d.pick(STATUSES) }),
    () => ({ type: 'permission_request', request_id: `r${d.int(4)}`, tool_call_id: d.pick([id, null, 7]), title: 'Ask', options: [{ id: 'yes', name: 'Yes', kind: 'allow_once' }] }),
    () => ({ type: 'permission_resolved', request_id: `r${d.int(4)}`, option_id: d.pick(['yes', null, 'no']) }),
    () => ({ type: 'agent_text', text: d.pick(['', 'x', 42, null]) }),
    () => ({ type: 'agent_thought', text: d.pick(['', 'y', null]) }),
    () => ({ type: 'error', message: 'It broke' }),
    () => ({ type: 'stopped' }),
    () => ({ type: 'renamed', from: 'Old' }),
    () => ({ type: 'state', state: d.pick(['idle', 'running', 'failed', 'ended', 'machine_offline']), detail: 'why' }),
    () => ({ type: 'pull_request', number: 3, news: { what: d.pick(['merged', 'watching', 'carried_on', 'checks_passed', 'odd']) } }),
    () => ({ type: 'plan', entries: d.pick([[], 'nope', [{ content: 'A', status: 'in_progress' }]]) }),
    () => ({ type: 'report_draft', title: 'R', summary: 'S', changelog: null, checks: [] }),
    () => ({ type: 'report_posted', report_id: 'rp', title: 'R' }),
    () => ({ type: 'proposed_decision', id: `p${d.int(3)}`, text: 'Decide' }),
    () => ({ type: 'decision_saved', proposal_id: `p${d.int(3)}`, text: 'Saved' }),
    () => ({ type: 'secrets_asked', request_id: `s${d.int(2)}`, environment: 'dev', names: ['KEY'], every: false }),
    () => ({ type: 'secrets_answered', request_id: `s${d.int(2)}`, state: 'approved', by: null, why: null }),
    () => ({ type: 'tab_asked', request_id: 't1', site: 'example.test' }),
    () => ({ type: 'tab_step', call: { kind: d.pick(['open', 'read', 'click', 'picture']), url: 'https://example.test/a' }, output: 'ok' }),
    () => ({ type: 'coordinator', card: { kind: 'routed', words: 'Routed here' } }),
    () => ({ type: 'follow_ups', questions: ['Next?'] }),
    () => ({ type: 'agent_options', options: [{ id: 'model', name: 'Model', category: 'model', current: 'a', choices: [{ value: 'a', name: 'A' }] }] }),
    () => ({ type: 'context_usage', used: '12', size: 100 }),
    () => ({ type: 'mystery', text: 'x' }),
    () => ({ type: 7 }),
    () => null,
    () => 'not an object',
  ];
  return d.pick(options)();
}

/** A generated session: turns, then shuffled here and there, some events twice, some lost, noise mixed in. */
function session(seed: number): SessionEvent[] {
  const d = dice(random(seed));
  let updates: unknown[] = [];
  const turns = 1 + d.int(4);
  for (let n = 1; n <= turns; n++) updates.push(...turn(d, n));
  const mixed: unknown[] = [];
  for (const u of updates) {
    if (d.chance(0.05)) continue; // lost
    mixed.push(u);
    if (d.chance(0.07)) mixed.push(u); // told twice
    if (d.chance(0.08)) mixed.push(noise(d));
  }
  // A few neighbours swap places.
  for (let i = 0; i < mixed.length / 8; i++) {
    const at = d.int(Math.max(1, mixed.length - 1));
    [mixed[at], mixed[at + 1]] = [mixed[at + 1], mixed[at]];
  }
  updates = mixed.filter((u) => u !== undefined);
  return updates.map((update, i) => ({ seq: i + 1, created_at: new Date(Date.UTC(2026, 0, 5, 10, 0, i)).toISOString(), update }) as SessionEvent);
}

/** What the page draws from a fold, without the change counters. */
const picture = (state: FoldState): string =>
  JSON.stringify(
    { items: state.items, changes: state.changes, commands: state.commands, failure: state.failure, secrets: state.secrets, checklist: state.checklist, browser: state.browser, followUps: state.followUps, finished: state.finished, settings: state.settings, lastSeq: state.lastSeq },
    (key, value) => (key === 'rev' || key === 'version' ? undefined : value),
  );

const agentItems = (state: FoldState): AgentItem[] => state.items.filter((i): i is AgentItem => i.type === 'agent');
const allSteps = (state: FoldState): Step[] => agentItems(state).flatMap((a) => a.parts.flatMap((p) => (p.kind === 'steps' ? p.steps : [])));
const finishedStep = (s: Step) => s.status === 'completed' || s.status === 'failed';

function endsTurn(event: SessionEvent): boolean {
  const u = event.update as { type?: unknown; state?: unknown } | null;
  if (typeof u !== 'object' || u === null) return false;
  return u.type === 'prompt' || u.type === 'stopped' || (u.type === 'state' && (u.state === 'failed' || u.state === 'ended'));
}

// 250 sessions of up to ~120 events: well under a second on a quiet machine.
const SEEDS = Array.from({ length: 250 }, (_, i) => 1000 + i * 7919);

describe('the fold over generated sessions', { timeout: 60_000 }, () => {
  it('never throws, and folding event by event with replays equals folding all at once', () => {
    for (const seed of SEEDS) {
      const events = session(seed);
      const whole = foldEvents(events);
      const d = dice(random(seed ^ 0x5eed));
      // Events arrive one by one; after a reconnection some come again and must be dropped.
      const live = createFold();
      for (let i = 0; i < events.length; i++) {
        appendEvent(live, events[i]);
        if (d.chance(0.1)) for (const again of events.slice(d.int(i + 1), i + 1)) expect(appendEvent(live, again)).toBe(false);
      }
      expect(picture(live), `seed ${seed}`).toBe(picture(whole));
      // Loaded part way, then streamed.
      const cut = d.int(events.length + 1);
      const loaded = foldEvents(events.slice(0, cut));
      for (const e of events.slice(cut)) appendEvent(loaded, e);
      expect(picture(loaded), `seed ${seed}, cut at ${cut}`).toBe(picture(whole));
    }
  });

  it('leaves no step running once a turn is over, and no two open steps share an id', () => {
    for (const seed of SEEDS) {
      const state = createFold();
      for (const event of session(seed)) {
        applyEvent(state, event);
        const open = allSteps(state).filter((s) => !finishedStep(s));
        if (endsTurn(event) || state.finished) expect(open.map((s) => s.id), `seed ${seed}, seq ${event.seq}`).toEqual([]);
        expect(new Set(open.map((s) => s.id)).size, `seed ${seed}, seq ${event.seq}`).toBe(open.length);
      }
    }
  });

  it('draws no empty message', () => {
    for (const seed of SEEDS) {
      const state = foldEvents(session(seed));
      for (const item of agentItems(state)) {
        const shows = item.routed.length > 0 || messageBlocks(item).length > 0 || thinkingTexts(item).length > 0;
        expect(shows, `seed ${seed}, item at seq ${item.seq}: ${JSON.stringify(item.parts)}`).toBe(true);
        for (const part of item.parts) {
          if (part.kind === 'text') expect(part.text, `seed ${seed}`).not.toBe('');
          if (part.kind === 'steps') expect(part.steps.length, `seed ${seed}`).toBeGreaterThan(0);
        }
      }
    }
  });

  it('keeps the last seq it saw', () => {
    for (const seed of SEEDS.slice(0, 50)) {
      const events = session(seed);
      expect(foldEvents(events).lastSeq).toBe(events.length);
    }
  });
});
