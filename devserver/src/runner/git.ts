// git through argument arrays only: nothing the server or a prompt sends reaches a shell.
import { execFile } from 'node:child_process';

export interface Run {
  stdout: string;
  stderr: string;
  code: number;
}

// Commits made by the simulated agent carry a name of their own, whatever the machine's git says.
const IDENTITY = ['-c', 'user.name=Dovrel Dore agent', '-c', 'user.email=agent@dovrel.invalid', '-c', 'commit.gpgsign=false'];

export function run(program: string, args: string[], cwd: string, input?: string): Promise<Run> {
  return new Promise((resolve) => {
    const child = execFile(program, args, { cwd, maxBuffer: 16 * 1024 * 1024, env: { ...process.env, GIT_TERMINAL_PROMPT: '0' } }, (err, stdout, stderr) => {
      const code = err ? (typeof (err as { code?: unknown }).code === 'number' ? ((err as { code: number }).code) : 127) : 0;
      resolve({ stdout: String(stdout), stderr: String(stderr || (err && code === 127 ? err.message : '')), code });
    });
    if (input !== undefined) child.stdin?.end(input);
  });
}

export function git(cwd: string, ...args: string[]): Promise<Run> {
  return run('git', [...IDENTITY, ...args], cwd);
}

/** git that must work; its error text becomes the failure. */
export async function mustGit(cwd: string, ...args: string[]): Promise<string> {
  const result = await git(cwd, ...args);
  if (result.code !== 0) throw new Error(`git ${args[0]} failed: ${(result.stderr || result.stdout).trim().split('\n')[0]}`);
  return result.stdout;
}

export async function isRepository(folder: string): Promise<boolean> {
  return (await git(folder, 'rev-parse', '--is-inside-work-tree')).stdout.trim() === 'true';
}

/** Branch names the server gives: plain characters, no "..", not starting with a dash. */
export function safeBranch(name: string): boolean {
  return /^[A-Za-z0-9][A-Za-z0-9._/-]{0,199}$/.test(name) && !name.includes('..') && !name.endsWith('/') && !name.endsWith('.lock');
}

export async function branchExists(folder: string, branch: string): Promise<boolean> {
  return (await git(folder, 'rev-parse', '--verify', '--quiet', `refs/heads/${branch}`)).code === 0;
}

/** Worktrees that have a branch checked out, so the branch can move to a new one. */
export async function worktreesOf(folder: string, branch: string): Promise<string[]> {
  const out = (await git(folder, 'worktree', 'list', '--porcelain')).stdout;
  const found: string[] = [];
  let current = '';
  for (const line of out.split('\n')) {
    if (line.startsWith('worktree ')) current = line.slice('worktree '.length);
    if (line === `branch refs/heads/${branch}`) found.push(current);
  }
  return found;
}

export interface BranchChanges {
  files: { path: string; added: number; removed: number }[];
  patch: string;
}

/** What the branch changed since its base, as numbers per file and a unified diff. */
export async function changesSince(worktree: string, base: string): Promise<BranchChanges> {
  const numstat = await mustGit(worktree, 'diff', '--numstat', base, 'HEAD');
  const files = numstat
    .split('\n')
    .filter((l) => l.trim() !== '')
    .map((line) => {
      const [a, r, ...rest] = line.split('\t');
      return { path: rest.join('\t'), added: Number(a) || 0, removed: Number(r) || 0 };
    });
  const patch = await mustGit(worktree, 'diff', base, 'HEAD');
  return { files, patch };
}

/** Commits everything in the worktree; nothing to commit is fine. */
export async function commitAll(worktree: string, message: string): Promise<void> {
  await mustGit(worktree, 'add', '-A');
  const staged = await git(worktree, 'diff', '--cached', '--quiet');
  if (staged.code === 0) return;
  await mustGit(worktree, 'commit', '-q', '-m', message);
}

/** Files with changes nobody committed (tracked files only: untracked clutter moves with any checkout). */
export async function uncommitted(folder: string): Promise<string[]> {
  const out = (await git(folder, 'status', '--porcelain', '--untracked-files=no')).stdout;
  return out
    .split('\n')
    .filter((l) => l.length > 3)
    .map((l) => l.slice(3).replace(/^.* -> /, ''));
}

/** Files changed or new in a worktree, untracked ones included: they would join the branch's next commit. */
export async function toCommit(worktree: string): Promise<string[]> {
  const out = (await git(worktree, 'status', '--porcelain')).stdout;
  return out
    .split('\n')
    .filter((l) => l.length > 3)
    .map((l) => l.slice(3).replace(/^.* -> /, ''));
}

/** Paths that clash when `branch` is merged into `base`, worked out without touching any folder. */
export async function clashes(folder: string, base: string, branch: string): Promise<string[] | null> {
  const tree = await git(folder, 'merge-tree', '--write-tree', '--name-only', '--no-messages', base, branch);
  if (tree.code === 0) return [];
  if (tree.code !== 1) return null;
  // First line is the tree, then the clashing paths.
  return [...new Set(tree.stdout.split('\n').slice(1).filter(Boolean))];
}

/** Paths left unmerged by a merge that stopped half way. */
export async function unmerged(folder: string): Promise<string[]> {
  return (await git(folder, 'diff', '--name-only', '--diff-filter=U')).stdout.split('\n').filter(Boolean);
}
