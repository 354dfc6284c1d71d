// One scripted agent turn on a real worktree: it thinks, writes in chunks, reads, searches, asks
// before it edits, edits with real diffs, runs a command, keeps a checklist and reports the changes
// of its branch as git sees them.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { runWithSecrets } from './command.ts';
import { changesSince, commitAll, git } from './git.ts';
import { asksFor, draftReport } from './report-turn.ts';

export type Update = Record<string, unknown> & { type: string };

export interface TurnInput {
  /** The worktree of the session's branch, or null for a session that only writes words. Steps name
   * files by their path inside it, as the repository knows them. */
  worktree: string | null;
  /** The commit the branch started from. */
  baseCommit: string | null;
  text: string;
  first: boolean;
  number: number;
  /** How often this turn was picked up again after the machine went away in the middle of it. */
  resumes: number;
  title: string;
  /** The file in notes/ the agent keeps its notes in. */
  notesName: string;
  agentName: string;
  /** Whether edits wait for the owner's answer. */
  asksFirst: boolean;
  paceMs: number;
  signal: AbortSignal;
  send(update: Update): void;
  /** Waits for the owner's answer to a permission request; null when not answered. */
  answer(requestId: string): Promise<string | null>;
  /** The session's secrets: every command of the turn gets them in its environment. */
  secrets: Record<string, string>;
  /** Waits for the answer to a secrets ask: the values it opened when approved, else null. */
  secretsAnswer(askId: string): Promise<Record<string, string> | null>;
}

export class Stopped extends Error {
  constructor() {
    super('stopped');
  }
}

export function pause(ms: number, signal: AbortSignal): Promise<void> {
  if (signal.aborted) return Promise.reject(new Stopped());
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      signal.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    const onAbort = () => {
      clearTimeout(timer);
      reject(new Stopped());
    };
    signal.addEventListener('abort', onAbort, { once: true });
  });
}

/** Splits text into the small pieces an agent streams. */
export function chunks(text: string, size = 24): string[] {
  const out: string[] = [];
  let rest = text;
  while (rest.length > size) {
    let cut = rest.lastIndexOf(' ', size);
    if (cut <= 0) cut = size;
    out.push(rest.slice(0, cut + 1));
    rest = rest.slice(cut + 1);
  }
  if (rest) out.push(rest);
  return out;
}

/** The longest plain word of the prompt: what the agent searches for. */
export function searchWord(prompt: string): string {
  const words = prompt.match(/[A-Za-z][A-Za-z0-9_]{3,30}/g) ?? [];
  const common = new Set(['this', 'that', 'with', 'from', 'what', 'please', 'should', 'would', 'could', 'there', 'their', 'about', 'before', 'write', 'short', 'change', 'files', 'when']);
  const picked = words.filter((w) => !common.has(w.toLowerCase())).sort((a, b) => b.length - a.length)[0];
  return picked ?? 'TODO';
}

type Plan = { content: string; status: 'pending' | 'in_progress' | 'completed' }[];

export async function playTurn(t: TurnInput): Promise<void> {
  const open = new Set<string>();
  try {
    await script(t, open);
  } catch (err) {
    // A stopped turn leaves no step running.
    if (err instanceof Stopped) for (const id of open) t.send({ type: 'tool_update', id, status: 'failed', output: 'Stopped before it finished.' });
    throw err;
  }
}

async function script(t: TurnInput, open: Set<string>): Promise<void> {
  let calls = 0;
  // A turn picked up again numbers its steps apart from the ones it was cut off in.
  const tag = t.resumes > 0 ? `${t.number}r${t.resumes}` : String(t.number);
  const step = () => pause(t.paceMs, t.signal);
  const say = async (type: 'agent_text' | 'agent_thought', text: string) => {
    for (const piece of chunks(text)) {
      t.send({ type, text: piece });
      await pause(Math.max(1, Math.round(t.paceMs / 4)), t.signal);
    }
  };
  const tool = (fields: Record<string, unknown>) => {
    const id = `call-${tag}-${++calls}`;
    t.send({ type: 'tool_call', id, status: 'in_progress', locations: [], ...fields });
    open.add(id);
    return id;
  };
  const finished = (update: Record<string, unknown> & { id: string }) => {
    open.delete(update.id);
    t.send({ type: 'tool_update', ...update });
  };
  const plan = (entries: Plan) => t.send({ type: 'plan', entries });
  // What was asked: the first paragraph; closing instructions follow after a blank line.
  const words = (t.text.trim().split(/\n\s*\n/)[0] ?? '').replace(/\s+/g, ' ').trim();
  const gist = words.length > 90 ? `${words.slice(0, 90)}…` : words;

  await say('agent_thought', `The owner asks: "${gist}". I should look at what is there before I change anything.`);
  await step();

  if (!t.worktree) {
    await say('agent_text', `Here is what I think, without touching any file.\n\nYou asked: ${gist}\n\nI would start small, make one change at a time and check each before the next.`);
    t.send({ type: 'context_usage', used: 1800 * t.number, size: 200000, cost: { amount: 0.01 * t.number, currency: 'USD' } });
    return;
  }
  const wt = t.worktree;

  if (t.first) {
    const checklist: Plan = [
      { content: 'Read how the project is laid out', status: 'in_progress' },
      { content: 'Make the change', status: 'pending' },
      { content: 'Check the change', status: 'pending' },
    ];
    plan(checklist);
    await say('agent_text', 'I will start by reading the README to see how the project is laid out.');

    const tracked = (await git(wt, 'ls-files')).stdout.split('\n').filter(Boolean);
    const readme = tracked.find((f) => /^readme(\.md)?$/i.test(f)) ?? tracked[0] ?? null;
    if (readme) {
      const read = tool({ title: `Read ${readme}`, kind: 'read', locations: [{ path: readme, line: 1 }] });
      await step();
      const content = readFileSync(path.join(wt, readme), 'utf8').split('\n').slice(0, 200).join('\n');
      finished({ id: read, status: 'completed', output: content });
    }

    const word = searchWord(t.text);
    const search = tool({ title: `Search for "${word}"`, kind: 'search', target: `"${word}"` });
    await step();
    const grep = await git(wt, 'grep', '-n', '-I', '-i', '--fixed-strings', '-e', word);
    finished({ id: search, status: 'completed', output: grep.code === 0 ? grep.stdout.trimEnd() : 'No matches found.' });

    checklist[0].status = 'completed';
    checklist[1].status = 'in_progress';
    plan(checklist);
    await say('agent_text', 'Now I will make the change and note what I did.');

    const target = readme ?? 'README.md';
    const file = path.join(wt, target);
    const before = existsSync(file) ? readFileSync(file, 'utf8') : null;
    const after = `${before ?? ''}${before && !before.endsWith('\n') ? '\n' : ''}\n## ${t.title}\n\n${gist}\n`;
    const diffs = [{ path: target, old_text: before, new_text: after }];
    const edit = tool({ title: `Edit ${target}`, kind: 'edit', status: 'pending', locations: [{ path: target, line: 1 }] });
    let allowed = true;
    if (t.asksFirst) {
      const requestId = `ask-${tag}-${calls}`;
      t.send({
        type: 'permission_request',
        request_id: requestId,
        tool_call_id: edit,
        title: `Edit ${target}`,
        options: [
          { id: 'allow', name: 'Allow', kind: 'allow_once' },
          { id: 'allow_always', name: 'Always allow edits', kind: 'allow_always' },
          { id: 'reject', name: 'Reject', kind: 'reject_once' },
        ],
        diffs,
      });
      const chosen = await t.answer(requestId);
      allowed = chosen === 'allow' || chosen === 'allow_always';
    }
    if (allowed) {
      writeFileSync(file, after);
      finished({ id: edit, status: 'completed', diffs });
    } else {
      finished({ id: edit, status: 'failed', output: 'Not allowed, so the file stays as it was.' });
    }
    await step();
  }

  if (t.resumes > 0) await say('agent_text', 'I am back. I will pick up where I stopped: note it down, make the change and check it.');
  else if (!t.first) await say('agent_text', 'Sure. I will note it down, make the change and check it.');
  const notesPath = path.join('notes', t.notesName);
  const notesFile = path.join(wt, notesPath);
  const oldNotes = existsSync(notesFile) ? readFileSync(notesFile, 'utf8') : null;
  const newNotes = `${oldNotes ?? `# Notes of the session\n`}\n- Turn ${t.number}: ${gist}\n`;
  const write = tool({ title: `Edit ${notesPath}`, kind: 'edit', locations: [{ path: notesPath, line: 1 }] });
  await step();
  mkdirSync(path.dirname(notesFile), { recursive: true });
  writeFileSync(notesFile, newNotes);
  finished({ id: write, status: 'completed', diffs: [{ path: notesPath, old_text: oldNotes, new_text: newNotes }] });

  if (t.first) {
    plan([
      { content: 'Read how the project is laid out', status: 'completed' },
      { content: 'Make the change', status: 'completed' },
      { content: 'Check the change', status: 'in_progress' },
    ]);
  }
  const command = ['git', 'status', '--short'];
  const exec = tool({ title: `Run ${command.join(' ')}`, kind: 'execute', target: command.join(' ') });
  await step();
  const result = await runWithSecrets({ command: { argv: command }, cwd: wt, secrets: t.secrets, signal: t.signal });
  finished({ id: exec, status: result.code === 0 ? 'completed' : 'failed', output: result.output.trimEnd(), exit_code: result.code });

  await commitAll(wt, `${t.title} (turn ${t.number})`);
  if (t.baseCommit) {
    const changes = await changesSince(wt, t.baseCommit);
    t.send({ type: 'changes', ...changes });
    const draft = draftReport(t.title, words, changes, [{ command: command.join(' '), code: result.code }]);
    if (draft) t.send(draft);
  }
  for (const ask of asksFor(words, tag)) {
    t.send(ask);
    if (ask.type === 'secrets_asked' && typeof ask.ask_id === 'string') await runWithOpened(t, wt, ask, tool, finished);
  }
  // Whatever turn gets here finishes the checklist, also one that a stop or a lost machine cut short.
  plan([
    { content: 'Read how the project is laid out', status: 'completed' },
    { content: 'Make the change', status: 'completed' },
    { content: 'Check the change', status: 'completed' },
  ]);
  t.send({ type: 'context_usage', used: 14000 + 9000 * t.number, size: 200000, cost: { amount: 0.04 * t.number, currency: 'USD' } });
  await say('agent_text', `Done. I changed the files on this branch and committed them; the changes are in the side panel.`);
  if (t.first) t.send({ type: 'follow_ups', questions: ['Add a test for this', 'Explain the change in a few lines'] });
  // Asked to open a pull request when done: the branch is pushed and the code host opens one.
  if (/open a (draft )?pull request/i.test(t.text)) t.send({ type: 'open_pull', title: t.title });
}

/** After a stopped turn, what it changed so far is kept on the branch. */
export async function keepWhatChanged(worktree: string, title: string, baseCommit: string | null, send: (u: Update) => void): Promise<void> {
  await commitAll(worktree, `${title} (stopped)`);
  if (baseCommit) send({ type: 'changes', ...(await changesSince(worktree, baseCommit)) });
}

/** Waits for the secrets it asked for, then runs its check with them; every value masked in what it shows. */
async function runWithOpened(
  t: TurnInput,
  wt: string,
  ask: Record<string, unknown>,
  tool: (fields: Record<string, unknown>) => string,
  finished: (update: Record<string, unknown> & { id: string }) => void,
): Promise<void> {
  const names = (ask.names as string[]).filter((n) => /^[A-Z0-9_]{1,128}$/.test(n));
  const opened = await t.secretsAnswer(String(ask.ask_id));
  if (!opened) {
    t.send({ type: 'agent_text', text: 'The secrets were not opened, so I did not run the check that needs them.' });
    return;
  }
  const argv = ['printenv', ...names];
  const id = tool({ title: `Run ${argv.join(' ')}`, kind: 'execute', target: argv.join(' ') });
  const secrets = { ...t.secrets, ...opened };
  const result = await runWithSecrets({
    command: { argv },
    cwd: wt,
    secrets,
    signal: t.signal,
    onOutput: (output) => t.send({ type: 'tool_update', id, status: 'in_progress', output }),
  });
  finished({ id, status: result.code === 0 ? 'completed' : 'failed', output: result.output.trimEnd(), exit_code: result.code });
}
