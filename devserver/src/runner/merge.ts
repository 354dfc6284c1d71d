// Merging a session's branch into its base on this machine, for real. A merge that would clash is
// found before anything moves, so a clash leaves every folder as it was; a base folder with work
// nobody committed is left alone.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { branchExists, clashes, commitAll, git, mustGit, toCommit, uncommitted, unmerged, worktreesOf } from './git.ts';

export interface BranchState {
  ahead: number;
  uncommitted_count: number;
  base: string;
  base_folder: string | null;
  blocked: boolean;
  base_uncommitted: string[];
}

export interface MergeOutcome {
  conflicts: string[];
  status: BranchState;
  refused?: string;
  commit?: string;
  removed: boolean;
}

/** The branch checked out in the shared folder, when the session does not know its base. */
async function checkedOut(folder: string): Promise<string> {
  const head = await git(folder, 'symbolic-ref', '--quiet', '--short', 'HEAD');
  return head.code === 0 ? head.stdout.trim() : 'HEAD';
}

export async function branchState(folder: string, branch: string, base: string, worktree: string | null): Promise<BranchState> {
  const baseName = base || (await checkedOut(folder));
  if (!(await branchExists(folder, branch))) throw new Error(`The branch ${branch} is not in ${folder}.`);
  if (!(await branchExists(folder, baseName))) throw new Error(`The branch ${baseName} is not in ${folder}.`);
  const baseFolder = (await worktreesOf(folder, baseName))[0] ?? null;
  const ahead = Number((await mustGit(folder, 'rev-list', '--count', `refs/heads/${baseName}..refs/heads/${branch}`)).trim()) || 0;
  const pending = worktree && existsSync(worktree) ? await toCommit(worktree) : [];
  const dirty = baseFolder ? await uncommitted(baseFolder) : [];
  return { ahead, uncommitted_count: pending.length, base: baseName, base_folder: baseFolder, blocked: dirty.length > 0, base_uncommitted: dirty };
}

export interface MergeInput {
  folder: string;
  branch: string;
  base: string;
  /** The session's worktree, when it still has one. */
  worktree: string | null;
  message: string;
  squash: boolean;
  remove: boolean;
}

export async function mergeBranch(input: MergeInput): Promise<MergeOutcome> {
  const { folder, branch, squash, remove } = input;
  // What the agent left uncommitted goes with the branch.
  if (input.worktree && existsSync(input.worktree)) await commitAll(input.worktree, 'Left before the merge');
  const status = await branchState(folder, branch, input.base, input.worktree);
  const base = status.base;
  if (status.blocked) return { conflicts: [], status, removed: false };
  const clashing = await clashes(folder, base, branch);
  if (clashing === null) return { conflicts: [], status, refused: 'The merge could not be worked out.', removed: false };
  if (clashing.length > 0) return { conflicts: clashing, status, removed: false };
  if (status.ahead === 0) return { conflicts: [], status, refused: `${base} has every change of ${branch} already.`, removed: false };

  // Where the base is checked out, it moves there; otherwise in a worktree of its own for the merge.
  let where = status.base_folder;
  let scratch: string | null = null;
  if (!where) {
    scratch = mkdtempSync(path.join(os.tmpdir(), 'dovrel-merge-'));
    rmSync(scratch, { recursive: true, force: true });
    await mustGit(folder, 'worktree', 'add', '--quiet', scratch, base);
    where = scratch;
  }
  try {
    const merged = squash
      ? await git(where, 'merge', '--squash', '--quiet', `refs/heads/${branch}`)
      : await git(where, 'merge', '--no-ff', '--quiet', '-m', input.message, `refs/heads/${branch}`);
    if (merged.code !== 0) {
      // Nothing half done is left behind: the base goes back to where it was.
      const left = await unmerged(where);
      await git(where, squash ? 'reset' : 'merge', squash ? '--merge' : '--abort');
      if (left.length > 0) return { conflicts: left, status, removed: false };
      return { conflicts: [], status, refused: (merged.stderr || merged.stdout).trim().split('\n')[0] || 'It did not merge.', removed: false };
    }
    if (squash) await mustGit(where, 'commit', '-q', '-m', input.message);
    const commit = (await mustGit(where, 'rev-parse', 'HEAD')).trim();

    const holders = await worktreesOf(folder, branch);
    if (remove) {
      for (const other of holders) await mustGit(folder, 'worktree', 'remove', '--force', other);
      await mustGit(folder, 'branch', '-D', branch);
    } else if (holders.length > 0) {
      // The branch carries on from the merged commit, in the worktree that has it.
      await mustGit(holders[0], 'reset', '--hard', '--quiet', commit);
    } else {
      await mustGit(folder, 'branch', '-f', branch, commit);
    }
    const after = { ...status, ahead: 0, uncommitted_count: 0 };
    return { conflicts: [], status: after, commit, removed: remove };
  } finally {
    if (scratch) {
      await git(folder, 'worktree', 'remove', '--force', scratch);
      rmSync(scratch, { recursive: true, force: true });
    }
  }
}
