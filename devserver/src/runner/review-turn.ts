// A turn asked for from the review: the agent changes each commented file at the commented lines,
// commits, reports the branch's changes and answers under the thread it was asked from. A turn that
// opens a pull request pushes the branch and says so.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { changesSince, commitAll } from './git.ts';
import { chunks, pause, Stopped, type Update } from './turn.ts';

export interface ReviewAsk {
  comment_id: string;
  path: string;
  line: number;
  start_line: number;
  body: string;
}

export interface ReviewTurnInput {
  worktree: string;
  baseCommit: string | null;
  branch: string;
  number: number;
  asks: ReviewAsk[];
  pull: boolean;
  paceMs: number;
  signal: AbortSignal;
  send(update: Update): void;
  /** The answer under the thread the turn was asked from. */
  reply(body: string): void;
  /** The branch is pushed, so its pull request can open. */
  pushed(): void;
}

const LINE_COMMENT: Record<string, string> = {
  '.ts': '//', '.tsx': '//', '.js': '//', '.jsx': '//', '.mjs': '//', '.cjs': '//', '.c': '//', '.h': '//', '.cc': '//', '.cpp': '//',
  '.hpp': '//', '.go': '//', '.rs': '//', '.java': '//', '.kt': '//', '.swift': '//', '.scss': '//', '.cs': '//',
  '.py': '#', '.sh': '#', '.rb': '#', '.yml': '#', '.yaml': '#', '.toml': '#', '.pl': '#', '.r': '#',
};

/** Mentions of the agent are for the reader, not for the file. */
export const withoutMentions = (body: string): string => body.replace(/(^|\s)@\S+/g, '$1').replace(/\s+/g, ' ').trim();

/** The line the agent writes below the commented lines, in the file's own comment style. */
export function reviewNote(file: string, body: string): string {
  const words = withoutMentions(body) || 'as asked in the review';
  const mark = LINE_COMMENT[path.extname(file).toLowerCase()];
  if (path.extname(file).toLowerCase() === '.css') return `/* Changed in review: ${words.replace(/\*\//g, '* /')} */`;
  return mark ? `${mark} Changed in review: ${words}` : `Changed in review: ${words}`;
}

/** The file's text with the note after the commented lines (kept inside the file). */
export function withNote(text: string, line: number, note: string): string {
  const lines = text === '' ? [] : text.split('\n');
  const endsWithBreak = text.endsWith('\n');
  if (endsWithBreak) lines.pop();
  const at = Math.max(0, Math.min(line, lines.length));
  lines.splice(at, 0, note);
  return lines.join('\n') + (endsWithBreak || text === '' ? '\n' : '');
}

const inside = (root: string, file: string): string | null => {
  const full = path.resolve(root, file);
  return full.startsWith(path.resolve(root) + path.sep) ? full : null;
};

export async function playReviewTurn(t: ReviewTurnInput): Promise<void> {
  let calls = 0;
  const tag = `${t.number}v`;
  const say = async (text: string) => {
    for (const piece of chunks(text)) {
      t.send({ type: 'agent_text', text: piece });
      await pause(Math.max(1, Math.round(t.paceMs / 4)), t.signal);
    }
  };
  const step = () => pause(t.paceMs, t.signal);
  if (t.signal.aborted) throw new Stopped();

  if (t.pull) {
    const id = `call-${tag}-${++calls}`;
    const command = `git push -u origin ${t.branch}`;
    t.send({ type: 'tool_call', id, title: `Run ${command}`, kind: 'execute', status: 'in_progress', target: command, locations: [] });
    await step();
    t.send({ type: 'tool_update', id, status: 'completed', output: `branch '${t.branch}' set up to track 'origin/${t.branch}'.`, exit_code: 0 });
    t.pushed();
    await say(`I pushed ${t.branch} and asked for a pull request. Its link will show here once it is open.`);
    return;
  }

  const changed: string[] = [];
  for (const ask of t.asks) {
    const full = inside(t.worktree, ask.path);
    const id = `call-${tag}-${++calls}`;
    t.send({ type: 'tool_call', id, title: `Edit ${ask.path}`, kind: 'edit', status: 'in_progress', locations: [{ path: ask.path, line: ask.line }] });
    await step();
    if (!full || !existsSync(full)) {
      t.send({ type: 'tool_update', id, status: 'failed', output: `${ask.path} is not on the branch any more.` });
      continue;
    }
    const before = readFileSync(full, 'utf8');
    const after = withNote(before, ask.line, reviewNote(ask.path, ask.body));
    writeFileSync(full, after);
    changed.push(ask.path);
    t.send({ type: 'tool_update', id, status: 'completed', diffs: [{ path: ask.path, old_text: before, new_text: after }] });
  }
  await commitAll(t.worktree, `Changes asked for in review (turn ${t.number})`);
  if (t.baseCommit) t.send({ type: 'changes', ...(await changesSince(t.worktree, t.baseCommit)) });
  const where = changed.map((p) => `\`${p}\``).join(', ');
  const answer = changed.length
    ? `Done: I changed ${where} as asked and committed it.`
    : 'I could not change it: the file is not on the branch any more.';
  await say(answer);
  t.reply(answer);
}
