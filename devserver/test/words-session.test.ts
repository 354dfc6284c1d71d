// A words-only session on a real runner: it answers in words, makes no branch and keeps its name.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { draftAnswer, readDraftAsk } from '../src/runner/words-turn.ts';
import { DEMO_EMAIL, startHarness, type Harness } from './helpers.ts';
import { joinRunner, until, type TestRunner } from './runner-support.ts';

vi.setConfig({ testTimeout: 20_000, hookTimeout: 20_000 });

const OPENING =
  'You are helping write a task in Dovrel Dore, in a dialog. Do not change files, run commands, draft a report or name the session: only answer in words.';
const ask = (instruction: string, extra = '') =>
  [OPENING, '', "The task's title: Fix the mailer", 'Nothing is written in the description yet.', extra, '', instruction, 'Answer with only the words to put in, in Markdown. No preamble.'].join('\n');

describe('the task-writing answers', () => {
  it.each([
    [ask('Write the description of this task.'), 'description'],
    [ask('Write the checklist of what done looks like for this task, as a Markdown task list (- [ ] ...), and nothing else.'), 'checklist'],
    [ask('Improve these words in the description, keeping what they mean. Answer with only the new words, in Markdown.', '\nThe words picked:\nmail   goes out twice\n'), 'improve'],
  ])('reads what is asked', (prompt, aim) => {
    expect(readDraftAsk(prompt)?.aim).toBe(aim);
  });

  it('answers each aim in its form, and a second try differently', () => {
    const description = draftAnswer({ aim: 'description', title: 'Fix the mailer', picked: '' }, 0);
    expect(description).toMatch(/^```markdown\n.+\n\n### What done looks like\n\n- \[ \] .+\n- \[ \] .+\n- \[ \] .+\n```$/);
    expect(draftAnswer({ aim: 'description', title: 'Fix the mailer', picked: '' }, 1)).not.toBe(description);
    expect(draftAnswer({ aim: 'checklist', title: 'Fix the mailer', picked: '' }, 0).split('\n').every((l) => l.startsWith('- [ ] '))).toBe(true);
    expect(draftAnswer({ aim: 'improve', title: 'T', picked: 'mail   goes out twice' }, 0)).toBe('Mail goes out twice.');
    expect(readDraftAsk('Fix the build')).toBeNull();
  });
});

describe('a words-only session on a runner', () => {
  let h: Harness;
  let box: TestRunner;
  let token: string;
  beforeEach(async () => {
    h = await startHarness();
    token = await h.signIn(DEMO_EMAIL);
    box = await joinRunner(h, DEMO_EMAIL);
  });
  afterEach(async () => {
    box.remove();
    await h.close();
  });

  it('answers in words on the shared folder without a branch, and writes it another way when asked', async () => {
    const machine = h.store.machines.machines.get(box.machineId)!;
    const started = await h.call('POST', `/v1/projects/${h.ids().storefront}/sessions`, {
      token,
      body: {
        prompt: ask('Write the description of this task.'),
        machine_id: machine.id,
        agent: machine.agents[0].id,
        folder: box.repo,
        environment: 'dev',
        task_number: null,
        audience: 'owner',
        attachments: [],
        words_only: true,
        title: 'Drafting Fix the mailer',
      },
    });
    expect(started.status).toBe(201);
    const id = started.body.id as string;
    const record = () => h.store.sessions.get(id)!.record as { state: string; title: string; branch: string; folder: string };
    const updates = () => (h.store.sessionEvents.get(id) ?? []).map((e) => e.update as { type: string; text?: string });
    const answerOf = (turn: number) => {
      const all = updates();
      const prompts = all.flatMap((u, i) => (u.type === 'prompt' ? [i] : []));
      return all.slice(prompts[turn - 1], prompts[turn] ?? all.length).filter((u) => u.type === 'agent_text').map((u) => u.text).join('');
    };
    const idleAfter = (turns: number) => until(`turn ${turns}`, () => record().state === 'idle' && updates().filter((u) => u.type === 'prompt').length === turns);

    await idleAfter(1);
    const first = answerOf(1);
    expect(first).toContain('### What done looks like');
    expect(updates().some((u) => u.type === 'tool_call')).toBe(false);
    expect(record()).toMatchObject({ title: 'Drafting Fix the mailer', branch: '', folder: box.repo });
    expect(existsSync(box.state.worktree(id))).toBe(false);
    expect(execFileSync('git', ['branch', '--list'], { cwd: box.repo, encoding: 'utf8' }).trim()).toBe('* main');

    await h.call('POST', `/v1/sessions/${id}/prompt`, { token, body: { text: 'Try again: write it another way.', attachments: [] } });
    await idleAfter(2);
    expect(answerOf(2)).toContain('### What done looks like');
    expect(answerOf(2)).not.toBe(first);
  });
});
