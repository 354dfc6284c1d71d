// A scripted turn that fixes a watched pull request on the session's worktree, as real commits: a
// failed check gets a fix, a review ask gets its changes, and conflicts are settled by merging the
// base into the branch.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { changesSince, commitAll, git, mustGit, safeBranch } from './git.ts';
import { chunks, pause, type Update } from './turn.ts';

export interface PullFixInput {
  number: number;
  kind: 'check' | 'review' | 'conflict';
  about: string;
  text: string | null;
  base: string;
  round: number;
}

export interface PullTurnInput {
  worktree: string;
  baseCommit: string | null;
  fix: PullFixInput;
  notesName: string;
  paceMs: number;
  signal: AbortSignal;
  send(update: Update): void;
}

export function readFix(value: unknown): PullFixInput | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.number !== 'number' || !['check', 'review', 'conflict'].includes(String(v.kind))) return null;
  return {
    number: v.number,
    kind: v.kind as PullFixInput['kind'],
    about: typeof v.about === 'string' ? v.about : '',
    text: typeof v.text === 'string' ? v.text : null,
    base: typeof v.base === 'string' ? v.base : 'main',
    round: typeof v.round === 'number' ? v.round : 0,
  };
}

/** Keeps both sides of each conflicted hunk, ours first, without the markers. */
export function keepBoth(text: string): string {
  return text.replace(/^<{7}[^\n]*\n([\s\S]*?)^={7}\n([\s\S]*?)^>{7}[^\n]*\n/gm, '$1$2');
}

export async function playPullTurn(t: PullTurnInput): Promise<void> {
  let calls = 0;
  const step = () => pause(t.paceMs, t.signal);
  const say = async (text: string) => {
    for (const piece of chunks(text)) {
      t.send({ type: 'agent_text', text: piece });
      await pause(Math.max(1, Math.round(t.paceMs / 4)), t.signal);
    }
  };
  const tool = (fields: Record<string, unknown>) => {
    const id = `fix-${t.fix.number}-${t.fix.round}-${++calls}`;
    t.send({ type: 'tool_call', id, status: 'in_progress', locations: [], ...fields });
    return id;
  };
  const wt = t.worktree;
  const { fix } = t;
  const n = `#${fix.number}`;

  if (fix.kind === 'conflict') {
    if (!safeBranch(fix.base)) throw new Error('The base branch name is not one this runner accepts.');
    await say(`${n} conflicts with ${fix.base}. I will merge ${fix.base} into this branch and settle the conflicts.`);
    const target = `Run git merge ${fix.base}`;
    const merge = tool({ title: target, kind: 'execute', target: `git merge --no-edit ${fix.base}` });
    await step();
    const result = await git(wt, 'merge', '--no-edit', fix.base);
    const conflicted = (await git(wt, 'diff', '--name-only', '--diff-filter=U')).stdout.split('\n').filter(Boolean);
    t.send({ type: 'tool_update', id: merge, status: 'completed', output: (result.stdout + result.stderr).trimEnd(), exit_code: result.code });
    for (const file of conflicted) {
      const full = path.join(wt, file);
      const before = readFileSync(full, 'utf8');
      const after = keepBoth(before);
      const edit = tool({ title: `Edit ${file}`, kind: 'edit', locations: [{ path: file, line: 1 }] });
      await step();
      writeFileSync(full, after);
      t.send({ type: 'tool_update', id: edit, status: 'completed', diffs: [{ path: file, old_text: before, new_text: after }] });
    }
    if (conflicted.length > 0 || result.code !== 0) {
      await mustGit(wt, 'add', '-A');
      await mustGit(wt, 'commit', '-q', '--no-edit');
    }
  } else {
    const why = fix.kind === 'check' ? `The check ${fix.about} failed on ${n}.` : `${fix.about || 'A reviewer'} asked for changes on ${n}.`;
    await say(`${why} I will look at it, fix it and push again.`);
    const notesPath = path.join('notes', t.notesName);
    const notesFile = path.join(wt, notesPath);
    const oldNotes = existsSync(notesFile) ? readFileSync(notesFile, 'utf8') : null;
    const line = fix.kind === 'check' ? `- Fixed the failed check ${fix.about} on ${n}` : `- Answered the review on ${n}${fix.text ? `: ${fix.text}` : ''}`;
    const newNotes = `${oldNotes ?? '# Notes of the session\n'}\n${line}\n`;
    const edit = tool({ title: `Edit ${notesPath}`, kind: 'edit', locations: [{ path: notesPath, line: 1 }] });
    await step();
    mkdirSync(path.dirname(notesFile), { recursive: true });
    writeFileSync(notesFile, newNotes);
    t.send({ type: 'tool_update', id: edit, status: 'completed', diffs: [{ path: notesPath, old_text: oldNotes, new_text: newNotes }] });
    await commitAll(wt, fix.kind === 'check' ? `Fix the ${fix.about} check (${n})` : `Answer the review (${n})`);
  }
  const push = tool({ title: 'Run git push', kind: 'execute', target: 'git push' });
  await step();
  const head = (await mustGit(wt, 'rev-parse', '--short', 'HEAD')).trim();
  t.send({ type: 'tool_update', id: push, status: 'completed', output: `Pushed ${head} to ${n}.`, exit_code: 0 });
  // After a merge of the base, the branch's changes count from where the two meet now.
  const meet = safeBranch(fix.base) ? (await git(wt, 'merge-base', fix.base, 'HEAD')).stdout.trim() : '';
  const from = meet || t.baseCommit;
  if (from) t.send({ type: 'changes', ...(await changesSince(wt, from)) });
  await say(fix.kind === 'conflict' ? `Merged ${fix.base} in and pushed. ${n} has no conflicts now.` : `Fixed and pushed to ${n}.`);
}
