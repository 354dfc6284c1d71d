import { describe, expect, it } from 'vitest';
import { addBelow, draftButtonState, draftPhase, draftPrompt, draftSessionTitle, draftTurnFrom, unfence, wroteFrom } from './agent-draft.ts';

const OPENING =
  'You are helping write a task in Dovrel Dore, in a dialog. Do not change files, run commands, draft a report or name the session: only answer in words.';

describe('drafting with the agent', () => {
  it('asks for the whole description from the title alone', () => {
    expect(draftPrompt({ aim: 'description', title: ' Fix the mailer ', description: ' ', references: 0 })).toBe(
      [
        OPENING,
        '',
        "The task's title: Fix the mailer",
        'Nothing is written in the description yet.',
        '',
        'Write the description of this task.',
        'Answer with only the description, in Markdown: a short paragraph of what and why, then a heading "What done looks like" and a checklist (- [ ] ...). Mention people as @Name and tasks by their key. No preamble.',
      ].join('\n'),
    );
  });

  it('carries what is written, the references and the picked words', () => {
    const prompt = draftPrompt({ aim: 'improve', title: 'T', description: 'Some words\nhere', references: 2, picked: 'Some words' });
    expect(prompt).toBe(
      [
        OPENING,
        '',
        "The task's title: T",
        'What is written so far, in Markdown:',
        '',
        'Some words\nhere',
        '',
        '2 references from the Canvas go with it.',
        '',
        'The words picked:',
        'Some words',
        '',
        'Improve these words in the description, keeping what they mean. Answer with only the new words, in Markdown.',
        'Answer with only the words to put in, in Markdown. No preamble.',
      ].join('\n'),
    );
    const checklist = draftPrompt({ aim: 'checklist', title: 'T', description: '', references: 1 });
    expect(checklist).toContain('\n\nOne reference from the Canvas goes with it.\n\n');
    expect(checklist.endsWith(
      'Write the checklist of what done looks like for this task, as a Markdown task list (- [ ] ...), and nothing else.\nAnswer with only the words to put in, in Markdown. No preamble.',
    )).toBe(true);
    expect([draftSessionTitle('Fix it'), draftSessionTitle(' ')]).toEqual(['Drafting Fix it', 'Drafting a task']);
  });

  const machine = { name: 'Laptop', online: true, shares: ['/src'], agents: [{ id: 'a', name: 'Claude' }] };
  it.each([
    ['', [machine], machine, false, 'Write a title first'],
    ['T', null, null, false, 'Reading your machines'],
    ['T', [], null, false, 'Connect a machine with an agent first'],
    ['T', [machine], { ...machine, agents: [] }, false, 'Connect a machine with an agent first'],
    ['T', [machine], { ...machine, online: false }, false, 'Laptop is offline'],
    ['T', [machine], { ...machine, shares: [] }, false, 'Laptop shares no folder yet'],
    ['T', [machine], machine, true, 'Claude writes the description from the title, what is mentioned and the references'],
  ])('with title %j the button is %s', (title, machines, picked, enabled, tip) => {
    expect(draftButtonState(title, machines, picked, 'Claude')).toEqual({ enabled, tip });
  });

  it.each([
    ['```markdown\nHello\n```', 'Hello'],
    ['```md\n- [ ] a\n```\n', '- [ ] a'],
    ['```\nPlain\n```', 'Plain'],
    ['```ts\nconst a = 1;\n```', '```ts\nconst a = 1;\n```'],
    ['Text before\n```\ncode\n```', 'Text before\n```\ncode\n```'],
    ['```\na\n```\n\n```\nb\n```', '```\na\n```\n\n```\nb\n```'],
  ])('unfences %j', (answer, kept) => {
    expect(unfence(answer)).toBe(kept);
  });

  const parts = [
    { text: '```markdown\nDo it', at: '2026-12-18T10:00:00.000Z' },
    { text: '\n```', at: '2026-12-18T10:00:04.400Z' },
  ];
  it.each([
    [{ state: null, parts: [], turnEnded: false }, { phase: 'starting' }],
    [{ state: 'starting', parts: [], turnEnded: false }, { phase: 'starting' }],
    [{ state: 'running', parts: parts.slice(0, 1), turnEnded: false }, { phase: 'writing' }],
    [{ state: 'idle', parts, turnEnded: true }, { phase: 'done', answer: 'Do it', seconds: 4 }],
    [{ state: 'idle', parts: parts.slice(0, 1).map((p) => ({ ...p, text: 'Hi' })), turnEnded: true }, { phase: 'done', answer: 'Hi', seconds: 1 }],
    [{ state: 'waiting_on_you', parts: [], turnEnded: false }, { phase: 'stopped', reason: 'It is asking you something in its session.' }],
    [{ state: 'ended', parts: [], turnEnded: true }, { phase: 'stopped', reason: 'Its session ended before it answered.' }],
    [{ state: 'machine_offline', parts, turnEnded: false }, { phase: 'stopped', reason: 'Its machine went offline.' }],
  ])('reads %j', (turn, phase) => {
    expect(draftPhase(turn)).toEqual(phase);
  });

  it('says what it wrote from and how the draft joins the reader’s words', () => {
    expect([wroteFrom(false, 0), wroteFrom(true, 0), wroteFrom(false, 1), wroteFrom(true, 3)]).toEqual([
      'wrote this from the title',
      'wrote this from the title, your words',
      'wrote this from the title and 1 reference',
      'wrote this from the title, your words and 3 references',
    ]);
    expect(addBelow('Mine\n\n', 'Draft')).toBe('Mine\n\nDraft');
  });
});

describe('the drafting turn', () => {
  const text = (t: string, at: string) => ({ created_at: at, update: { type: 'agent_text', text: t } });
  it('reads only the answer since the latest prompt, and ends the turn when the session settles', () => {
    const events = [
      { update: { type: 'prompt', text: 'first' } },
      text('Old answer', '2026-12-18T10:00:00Z'),
      { update: { type: 'prompt', text: 'Try again: write it another way.' } },
      { update: { type: 'tool_call', id: 'c1' } },
      text('New ', '2026-12-18T10:01:00Z'),
      text('answer', '2026-12-18T10:01:02Z'),
    ];
    expect(draftTurnFrom(events, 'running')).toEqual({
      state: 'running',
      parts: [
        { text: 'New ', at: '2026-12-18T10:01:00Z' },
        { text: 'answer', at: '2026-12-18T10:01:02Z' },
      ],
      turnEnded: false,
    });
    expect(draftPhase(draftTurnFrom(events, 'idle'))).toEqual({ phase: 'done', answer: 'New answer', seconds: 2 });
    // Before the prompt shows up, an idle session is not taken as having answered.
    expect(draftPhase(draftTurnFrom([], 'idle'))).toEqual({ phase: 'writing' });
  });
});
