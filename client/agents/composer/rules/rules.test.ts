import { describe, expect, it } from 'vitest';
import { addBatch, attachedBytes, composerTaskText, composerThreadText, newSessionTaskText, newSessionThreadText, readAttachment, type ComposerAttachment, TOO_MUCH_COMPOSER, TOO_MUCH_NEW_SESSION } from './attachments.ts';
import { agentChoices, composerPrompt, contextMeter, newSessionPrompt, pickChoice, pillName, renameTitle, tokenCount, DRAFT_PR_TEXT, PLAN_FIRST_TEXT } from './message.ts';
import { atWord, canStart, homeAgentPick, newSessionNotes, pickAgent, pickFolder, pickMachine, removeAtWord, slashQuery, starterRefusal, type PickMachine } from './pickers.ts';
import {
  canSend,
  composerPlaceholder,
  editQueued,
  initialComposer,
  pressEnter,
  pressSendNow,
  boxKey,
  removeQueued,
  sendFinished,
  sessionStateChanged,
  showsStop,
  type ComposerEffect,
  type ComposerState,
  type Outgoing,
} from './queue.ts';
import { buildStartRequest, type StartSender } from './start-request.ts';

const msg = (text: string): Outgoing => ({ text, attachments: [] });
const kinds = (effects: ComposerEffect[]) => effects.map((e) => (e.type === 'prompt' ? `prompt:${e.from}:${e.message.text}` : e.type === 'fillBox' ? `fillBox:${e.message.text}` : e.type));

/** Runs a script of composer inputs and collects every effect. */
function run(start: string, script: ((s: ComposerState) => { state: ComposerState; effects: ComposerEffect[] } | ComposerState)[]) {
  let state = initialComposer(start);
  const effects: string[] = [];
  for (const step of script) {
    const out = step(state);
    if ('effects' in out) {
      state = out.state;
      effects.push(...kinds(out.effects));
    } else state = out;
  }
  return { state, effects };
}

const enter = (text: string, stop = false) => (s: ComposerState) => pressEnter(s, msg(text), stop);
const becomes = (next: string) => (s: ComposerState) => sessionStateChanged(s, next);
const answered = (ok: boolean) => (s: ComposerState) => sendFinished(s, ok);

describe('sending and queuing', () => {
  it.each([
    ['Enter sends at once while idle', 'idle', [enter('hi')], ['prompt:box:hi'], null],
    ['the box clears only when the send succeeded', 'idle', [enter('hi'), answered(true)], ['prompt:box:hi', 'clearBox'], null],
    ['a failed send keeps the box', 'idle', [enter('hi'), answered(false)], ['prompt:box:hi'], null],
    ['nothing is sent twice while a send is in flight', 'idle', [enter('a'), enter('b')], ['prompt:box:a'], null],
    ['a blank box sends nothing', 'idle', [enter('  ')], [], null],
    ['Enter queues while waiting on you', 'waiting_on_you', [enter('next')], ['clearBox'], 'next'],
    ['queuing twice keeps the second', 'running', [enter('one'), enter('two')], ['clearBox', 'clearBox'], 'two'],
    ['the queued message goes once the session is idle', 'waiting_on_you', [enter('next'), becomes('running'), becomes('idle')], ['clearBox', 'prompt:queue:next'], null],
    ['Ctrl+Enter queues and stops the turn', 'running', [enter('now', true)], ['clearBox', 'cancel'], 'now'],
    ['nothing is sent while the machine is offline', 'machine_offline', [enter('hi')], [], null],
    ['a failed queued send goes back into the queue', 'running', [enter('q'), becomes('idle'), answered(false)], ['clearBox', 'prompt:queue:q'], 'q'],
    ['it is sent at most once per entry into idle', 'running', [enter('q'), becomes('idle'), answered(false), becomes('idle')], ['clearBox', 'prompt:queue:q'], 'q'],
    ['and again on the next entry into idle', 'running', [enter('q'), becomes('idle'), answered(false), becomes('running'), becomes('idle')], ['clearBox', 'prompt:queue:q', 'prompt:queue:q'], null],
    ['idle while the box is still being sent waits for that send', 'idle', [enter('a'), becomes('running'), enter('b'), becomes('idle'), answered(true)], ['prompt:box:a', 'clearBox', 'clearBox', 'prompt:queue:b'], null],
  ] as const)('%s', (_name, start, script, effects, queued) => {
    const out = run(start, [...script]);
    expect(out.effects).toEqual(effects);
    expect(out.state.queued?.text ?? null).toBe(queued);
  });

  it('"Send now" sends cancel once, then the message after idle, and back into the queue on failure', () => {
    const out = run('running', [enter('q'), pressSendNow, pressSendNow, becomes('idle'), answered(false)]);
    expect(out.effects).toEqual(['clearBox', 'cancel', 'prompt:queue:q']);
    expect(out.state.queued?.text).toBe('q');
    expect(out.state.sendNow).toBe(false);
  });
  it('"Send now" while already idle sends the message at once', () => {
    const out = run('running', [enter('q'), becomes('idle'), answered(false), pressSendNow]);
    expect(out.effects).toEqual(['clearBox', 'prompt:queue:q', 'prompt:queue:q']);
  });
  it('"Edit" returns the message to the box and "Remove" drops it', () => {
    expect(run('running', [enter('q'), editQueued]).effects).toEqual(['clearBox', 'fillBox:q']);
    expect(run('running', [enter('q'), editQueued]).state.queued).toBeNull();
    expect(run('running', [enter('q'), removeQueued, becomes('idle')]).effects).toEqual(['clearBox']);
  });
  it.each([
    ['idle', 'x', true, false],
    ['idle', '', false, false],
    ['running', '', false, true],
    ['running', 'x', false, false],
    ['machine_offline', 'x', false, false],
  ])('in %s with %j: send %s, stop %s', (state, text, send, stop) => {
    expect(canSend(initialComposer(state), msg(text))).toBe(send);
    expect(showsStop(initialComposer(state), msg(text))).toBe(stop);
  });
  it.each([
    ['failed', false, 'This session stopped with an error'],
    ['machine_offline', false, 'The machine is offline'],
    ['running', false, 'Queue your next message. Ctrl+Enter sends it now'],
    ['starting', true, 'Queue your next message. Cmd+Enter sends it now'],
    ['idle', false, 'Reply, or ask for something else. @ for files and tasks, / for commands'],
    ['waiting_on_you', false, 'Reply, or ask for something else. @ for files and tasks, / for commands'],
  ])('placeholder in %s (mac %s)', (state, mac, text) => expect(composerPlaceholder(state, mac)).toBe(text));
});

describe('keys in the box', () => {
  const key = (fields: Partial<{ key: string; shift: boolean; ctrl: boolean; meta: boolean; composing: boolean }>) => ({
    key: 'Enter', shift: false, ctrl: false, meta: false, composing: false, ...fields,
  });
  it.each([
    [key({}), false, 'send'],
    [key({ shift: true }), false, 'newline'],
    [key({ composing: true }), false, 'newline'],
    [key({ ctrl: true }), false, 'send-and-stop'],
    [key({ ctrl: true }), true, 'send'],
    [key({ meta: true }), true, 'send-and-stop'],
    [key({ key: 'a' }), false, null],
  ])('%j (mac %s) → %s', (k, mac, action) => expect(boxKey(k, mac)).toBe(action));
});

describe('attachments', () => {
  const file = (name: string, bytes: number): ComposerAttachment => ({ kind: 'file', name, mime: 'text/plain', data: 'A'.repeat(Math.ceil(bytes / 0.75)) });
  it('refuses a whole batch that passes 10 MB', () => {
    const held = [file('a', 6_000_000)];
    const batch = [{ ok: true as const, attachment: file('b', 3_000_000) }, { ok: true as const, attachment: file('c', 3_000_000) }];
    expect(addBatch(held, batch, 'composer')).toEqual({ ok: false, error: TOO_MUCH_COMPOSER });
    expect(addBatch([], batch, 'new-session')).toMatchObject({ ok: true });
    expect(addBatch(held, batch, 'new-session')).toEqual({ ok: false, error: TOO_MUCH_NEW_SESSION });
  });
  it('takes a batch just under 10 MB and counts paths as nothing', () => {
    const sized = (length: number): ComposerAttachment => ({ kind: 'file', name: 'f', mime: 'x', data: 'A'.repeat(length) });
    expect(attachedBytes([sized(13_981_012), { kind: 'path', path: 'x', folder: false }])).toBe(10_485_759);
    expect(addBatch([], [{ ok: true, attachment: sized(13_981_012) }], 'composer').ok).toBe(true);
    expect(addBatch([], [{ ok: true, attachment: sized(13_981_016) }], 'composer').ok).toBe(false);
  });
  it('refuses a batch with an unreadable file', () => {
    expect(addBatch([], [{ ok: true, attachment: file('a', 1) }, { ok: false, name: 'b.bin' }], 'composer')).toEqual({ ok: false, error: 'Could not read b.bin.' });
    expect(addBatch([], [{ ok: false, name: '' }], 'composer')).toEqual({ ok: false, error: 'Could not read that file.' });
  });
  it.each([
    ['data:image/png;base64,QUJD', { name: 'shot.png', type: 'image/png' }, false, { kind: 'image', name: 'shot.png', mime: 'image/png', data: 'QUJD' }],
    ['data:image/png;base64,QUJD', { name: '', type: 'image/png' }, false, { kind: 'image', name: 'pasted-image.png' }],
    ['data:image/webp;base64,QUJD', { name: 'image.webp', type: 'image/webp' }, true, { kind: 'image', name: 'pasted-image.webp' }],
    ['data:;base64,QUJD', { name: '', type: '' }, false, { kind: 'file', name: 'file', mime: 'application/octet-stream', data: 'QUJD' }],
  ])('reads %s', (url, facts, pasted, expected) => expect(readAttachment(url, facts, pasted)).toMatchObject(expected));
  it('writes task and thread texts', () => {
    const task = { key: 'APP-2', title: 'Login', description: 'Fix it', outcome: 'Done' };
    expect(newSessionTaskText(task)).toBe('Task APP-2: Login\nFix it\nIts report: Done');
    expect(newSessionTaskText({ key: 'APP-2', title: 'Login' })).toBe('Task APP-2: Login');
    expect(composerTaskText(task)).toBe('Task APP-2: Login\nFix it');
    const thread = { title: 'Plan', messages: [{ author: { display_name: 'Ana Berg' }, body: 'hi' }, { author: null, body: 'yo' }] };
    expect(newSessionThreadText(thread)).toBe('Thread \u201cPlan\u201d\nAna Berg: hi\nSomeone: yo');
    expect(composerThreadText(thread)).toBe('Thread "Plan":\nAna Berg: hi\nSomeone: yo');
  });
});

describe('prompts', () => {
  const image: ComposerAttachment = { kind: 'image', name: 'a.png', mime: 'image/png', data: 'QQ==', url: 'data:image/png;base64,QQ==' };
  const thread: ComposerAttachment = { kind: 'thread', id: 't', title: 'T', text: 'Thread text' };
  it.each([
    ['an image alone', { box: '', task: null, attachments: [image], planFirst: true, draftPr: false }, `Read what is attached.\n\n${PLAN_FIRST_TEXT}`],
    ['both closing instructions', { box: ' Fix it ', task: null, attachments: [], planFirst: true, draftPr: true }, `Fix it\n\n${PLAN_FIRST_TEXT} ${DRAFT_PR_TEXT}`],
    ['a task and nothing typed', { box: '', task: { key: 'APP-1', title: 'Login', description: 'Why' }, attachments: [], planFirst: false, draftPr: false }, 'Dore on APP-1: Login\n\nWhy'],
    ['thread text after the request', { box: 'Go', task: null, attachments: [thread], planFirst: false, draftPr: true }, `Go\n\nThread text\n\n${DRAFT_PR_TEXT}`],
  ])('%s', (_name, input, prompt) => expect(newSessionPrompt(input)).toBe(prompt));
  it('sends composer messages with task texts appended and only images, files and paths', () => {
    const out = composerPrompt(' hi ', [image, thread, { kind: 'path', path: 'src', folder: true }, { kind: 'reference', id: 'r', title: 'R' }]);
    expect(out.text).toBe('hi\n\nThread text');
    expect(out.attachments?.map((a) => a.kind)).toEqual(['image', 'path']);
  });
  it.each([
    ['a   b', 'old', 'a b'],
    ['  new\tname\n', 'old', 'new name'],
    ['   ', 'old', null],
    ['old', 'old', null],
    ['x'.repeat(90), 'old', 'x'.repeat(80)],
  ])('rename %j → %j', (typed, current, title) => expect(renameTitle(typed, current)).toBe(title));
  it('picking the default model sends no model', () => {
    const agent = { current: 'sonnet' };
    expect(agentChoices(pickChoice(agent, 'sonnet'), pickChoice(agent, null))).toEqual({});
    expect(agentChoices(pickChoice(agent, 'opus'), 'high')).toEqual({ model: 'opus', effort: 'high' });
    expect(pillName('Opus 4 (most capable)')).toBe('Opus 4');
  });
  it.each([
    [{ usage: { used: 50_000, size: 200_000 }, share: null }, 25, '50k of 200k tokens', false],
    [{ usage: { used: 1_950_000, size: 2_000_000 }, share: null }, 98, '1.9M of 2.0M tokens', true],
    [{ usage: null, share: 130 }, 100, null, true],
  ])('context meter %j', (settings, percent, tokens, warn) => {
    expect(contextMeter(settings)).toMatchObject({ percent, tokens, warn, tip: `Context, ${percent}% used` });
  });
  it('has no meter without figures, and counts small numbers plainly', () => {
    expect(contextMeter({ usage: null, share: null })).toBeNull();
    expect(tokenCount(999)).toBe('999');
  });
});

describe('start requests', () => {
  const machine = { id: 'm1', shares: ['/repo', '/other'] };
  const refs: ComposerAttachment[] = [
    { kind: 'reference', id: 'r1', title: 'R' },
    { kind: 'image', name: '', mime: '', data: 'QQ==', url: '' },
    { kind: 'path', path: 'src', folder: true },
  ];
  const base = { prompt: 'Go', machine, agentId: 'codex', folder: '/other', environment: 'preview', taskNumber: 4, defaultAudience: 'project' as const, attachments: refs };
  it.each([
    ['new-session', { folder: '/other', environment: 'preview', task_number: 4, audience: 'project', attachments: ['reference', 'image', 'path'] }],
    ['task', { folder: '/repo', environment: 'preview', task_number: 4, audience: 'project', attachments: [] }],
    ['bug', { folder: '/repo', environment: 'dev', task_number: 4, audience: 'project', attachments: [] }],
    ['canvas', { folder: '/repo', environment: 'dev', task_number: null, audience: 'project', attachments: ['reference'] }],
    ['agent-talk', { folder: '/repo', environment: 'dev', task_number: null, audience: null, attachments: ['reference', 'image'], coordinator: true }],
    ['draft-talk', { folder: '', environment: 'dev', task_number: null, audience: 'owner', attachments: ['reference'] }],
    ['bot-draft', { folder: '', environment: 'dev', task_number: null, audience: 'owner', attachments: [], drafting_bot: true }],
    ['bot-try', { folder: '', environment: 'dev', task_number: null, audience: 'owner', attachments: [] }],
    ['task-draft', { folder: '/repo', environment: 'dev', task_number: null, audience: 'owner', attachments: ['reference'], words_only: true }],
  ] as const)('%s', (sender, expected) => {
    const body = buildStartRequest(sender as StartSender, base);
    const { attachments, ...rest } = expected;
    expect(body).toMatchObject({ prompt: 'Go', machine_id: 'm1', agent: 'codex', ...rest });
    expect(body.attachments?.map((a) => a.kind)).toEqual(attachments);
    expect(body).not.toHaveProperty('model');
    expect(body).not.toHaveProperty('effort');
  });
  it('names a nameless image and sends model and effort only when chosen', () => {
    const body = buildStartRequest('new-session', { ...base, model: 'opus', effort: null });
    expect(body.attachments?.[1]).toEqual({ kind: 'image', name: 'pasted-image.png', mime: 'application/octet-stream', data: 'QQ==' });
    expect(body.model).toBe('opus');
    expect(body).not.toHaveProperty('effort');
  });
  it('gives the agent talk an empty folder on a machine that shares none', () => {
    expect(buildStartRequest('agent-talk', { ...base, machine: { id: 'm2', shares: [] } }).folder).toBe('');
  });
});

describe('pickers', () => {
  const m = (id: string, online: boolean, agents: string[], shares = ['/r']): PickMachine => ({ id, name: id.toUpperCase(), online, shares, agents: agents.map((a) => ({ id: a })) });
  const machines = [m('a', false, ['codex']), m('b', true, []), m('c', true, ['kiro', 'codex'])];
  it('picks the stored machine, else the first online one', () => {
    expect(pickMachine(machines, 'a')?.id).toBe('a');
    expect(pickMachine(machines, 'zz')?.id).toBe('b');
    expect(pickMachine([m('x', false, [])], null)?.id).toBe('x');
    expect(pickMachine([], null)).toBeNull();
  });
  it('picks the project folder when shared, and keeps an agent the machine has', () => {
    const machine = m('a', true, ['codex', 'kiro'], ['/one', '/repo']);
    expect(pickFolder(machine, { machine_id: 'a', folder: '/repo' })).toBe('/repo');
    expect(pickFolder(machine, { machine_id: 'a', folder: '/gone' })).toBe('/one');
    expect(pickAgent(machine, 'kiro')).toBe('kiro');
    expect(pickAgent(machine, 'gemini')).toBe('codex');
  });
  it.each([
    ['remembered pick still valid', { machineId: 'a', agentId: 'codex' }, null, 'a:codex'],
    ['remembered agent gone: stored online machine', { machineId: 'a', agentId: 'kiro' }, 'c', 'c:kiro'],
    ['stored machine offline: first online with agents', null, 'a', 'c:kiro'],
    ['no online machine with agents: first with agents', null, null, 'a:codex'],
  ])('%s', (_name, remembered, stored, pick) => {
    const list = _name.startsWith('no online') ? [m('a', false, ['codex']), m('b', true, [])] : machines;
    const out = homeAgentPick(list, remembered, stored);
    expect(out ? `${out.machine.id}:${out.agentId}` : null).toBe(pick);
  });
  it.each([
    [[], null, 'codex', 'task', 0, 'Connect a machine in Settings to start a session.'],
    [[], null, 'codex', 'canvas', 0, 'Connect a machine in Settings to ask an agent.'],
    [machines, machines[0], 'codex', 'task', 0, 'A is offline.'],
    [machines, m('d', true, ['codex'], []), 'codex', 'task', 0, 'D shares no folder yet.'],
    [machines, machines[2], null, 'task', 0, 'Pick an agent.'],
    [machines, machines[2], 'kiro', 'canvas', 11, 'At most 10 go with one message.'],
    [machines, machines[2], 'kiro', 'canvas', 10, null],
  ] as const)('refusal %#', (list, machine, agent, where, refs, text) => {
    expect(starterRefusal(list, machine, agent, where, refs)).toBe(text);
  });
  it('enables the start button and writes the notes', () => {
    const online = m('c', true, ['kiro']);
    expect(canStart({ machine: online, folder: '/r', agentId: 'kiro', text: '', hasTask: false, attachments: 0 })).toBe(false);
    expect(canStart({ machine: online, folder: '/r', agentId: 'kiro', text: '', hasTask: false, attachments: 1 })).toBe(true);
    expect(canStart({ machine: m('a', false, ['kiro']), folder: '/r', agentId: 'kiro', text: 'x', hasTask: false, attachments: 0 })).toBe(false);
    const notes = newSessionNotes(m('z', false, [], [])).map((n) => `${n.text}${n.code ?? ''}${n.after ?? ''}`);
    expect(notes).toEqual([
      'Z is offline. Start its runner with dovrel machine run, then start the session.',
      'Share a repository from Z with dovrel machine share <folder>, then restart its runner.',
      'No agent was found on Z. Add one from the agent pill.',
    ]);
  });
  it('finds the "@" word and the "/" query', () => {
    expect(atWord('see @src/ma', 11)).toEqual({ start: 4, query: 'src/ma' });
    expect(atWord('mail@host', 9)).toBeNull();
    expect(atWord('@', 1)).toBeNull();
    expect(removeAtWord('see @src/ma now', { start: 4, query: 'src/ma' })).toBe('see  now');
    expect(slashQuery('/comp')).toBe('comp');
    expect(slashQuery('/comp x')).toBeNull();
  });
});
