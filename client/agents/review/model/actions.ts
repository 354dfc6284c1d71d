// Who may do what from the review, with the reason when not, and every text of the ways out.
import { counted } from '../../../core/format/words.ts';
import { ACTIVE_STATES, isLive, type ReviewSession } from './session.ts';

export interface Action {
  shown: boolean;
  enabled: boolean;
  tip: string;
}

const first = (name: string) => name.trim().split(/\s/)[0] || 'Someone';
export const agentLabel = (s: ReviewSession, known: string): string => s.agent_name || known;

export interface BranchState {
  ahead: number;
  uncommitted_count: number;
  base: string;
  base_folder: string | null;
  blocked: boolean;
  base_uncommitted: string[];
}

export function readBranchState(v: unknown): BranchState | null {
  const s = v as Record<string, unknown> | null;
  if (!s || typeof s !== 'object') return null;
  const n = (x: unknown) => (typeof x === 'number' && x >= 0 ? x : 0);
  return {
    ahead: n(s.ahead),
    uncommitted_count: n(s.uncommitted_count),
    base: typeof s.base === 'string' ? s.base : '',
    base_folder: typeof s.base_folder === 'string' ? s.base_folder : null,
    blocked: s.blocked === true,
    base_uncommitted: Array.isArray(s.base_uncommitted) ? s.base_uncommitted.filter((p): p is string => typeof p === 'string') : [],
  };
}

export const baseName = (s: ReviewSession, branch?: BranchState | null): string => branch?.base || s.base || 'its base';

export function askForChangesAction(s: ReviewSession, meId: string, openThreads: number, agent: string): Action {
  const shown = true;
  if (s.owner.id !== meId) return { shown, enabled: false, tip: `Only ${first(s.owner.display_name)} can ask the agent` };
  if (!isLive(s.state)) return { shown, enabled: false, tip: 'This session has ended, so its agent cannot be asked' };
  if (openThreads === 0) return { shown, enabled: false, tip: 'There is no open comment to ask about' };
  return { shown, enabled: true, tip: openThreads === 1 ? `Send the open comment to ${agent}` : `Send the ${openThreads} open comments to ${agent}` };
}

export function askedForChangesToast(open: number, agent: string): { title: string; detail: string } {
  return { title: open === 1 ? `Sent the open comment to ${agent}` : `Sent ${open} open comments to ${agent}`, detail: 'Its answer goes under the first one.' };
}

export function pullRequestAction(s: ReviewSession, meId: string, files: number, agent: string): Action {
  const shown = s.folder !== '' && s.branch_state === 'open';
  if (s.owner.id !== meId) return { shown, enabled: false, tip: `Only ${first(s.owner.display_name)} can ask the agent` };
  if (!isLive(s.state)) return { shown, enabled: false, tip: 'This session has ended, so its agent cannot be asked' };
  if (files === 0) return { shown, enabled: false, tip: 'Nothing changed on the branch yet' };
  return { shown, enabled: true, tip: `${agent} pushes ${s.branch} and opens one with gh` };
}

export function mergeAction(s: ReviewSession, meId: string, files: number): Action {
  const shown = s.folder !== '' && (s.branch_state === 'open' || s.branch_state === 'merged');
  const base = baseName(s);
  const machine = s.machine?.name;
  const off = (why: string): Action => ({ shown, enabled: false, tip: why });
  if (s.owner.id !== meId) return off(`Only ${first(s.owner.display_name)} can merge it`);
  if (s.branch_state === 'merged') return off(`Merged into ${base} already`);
  if (s.branch_state === 'discarded') return off('Its work was thrown away');
  if (!s.machine?.online) return off(`${machine || 'Its machine'} is offline`);
  if (ACTIVE_STATES.has(s.state)) return off('Wait for the agent’s turn to end');
  if (files === 0) return off('Nothing changed on the branch yet');
  return { shown, enabled: true, tip: `Merge ${s.branch} into ${base} on ${machine || 'its machine'}` };
}

/** "Throw away the work" is in the menu for the owner of an open branch with a folder on an online machine. */
export const mayThrowAway = (s: ReviewSession, meId: string): boolean =>
  s.owner.id === meId && s.branch_state === 'open' && s.folder !== '' && s.machine?.online === true;

// The merge dialog

export const READING_BRANCH = 'Reading the branch';
export const BRANCH_FAILED = 'The branch could not be read.';
export const MESSAGE_MAX = 5000;

export function mergeForm(s: ReviewSession, b: BranchState, totals: { added: number; removed: number }) {
  const base = baseName(s, b);
  const commits = b.ahead === 0 ? 'No commits yet' : counted(b.ahead, 'commit');
  const toCommit = b.uncommitted_count > 0 ? `, ${counted(b.uncommitted_count, 'file')} to commit` : '';
  return {
    title: `Merge ${s.title} into ${base}?`,
    branch: `${s.branch} → ${base}`,
    changes: `${commits}${toCommit}`,
    counts: `+${totals.added} −${totals.removed}`,
    where: `${s.machine?.name ?? 'Its machine'}, in ${b.base_folder ?? 'its folder'}`,
    message: s.task ? `${s.task.key}: ${s.task.title}` : s.title,
    messageHint: s.task ? 'The task’s key and title, unless you change it.' : 'The session’s name, unless you change it.',
    squashOff: `Off, ${base} gets the branch’s ${counted(b.ahead, 'commit')} and a merge commit.`,
    removeOff: 'Off, the branch stays at the merged commit, to carry on from.',
    button: `Merge into ${base}`,
  };
}

export function mergeNote(s: ReviewSession, base: string, remove: boolean): string {
  const ends = remove && isLive(s.state) ? 'The session ends first. ' : '';
  return `${ends}${base} moves on ${s.machine?.name ?? 'its machine'} only; push it from there, or open a pull request instead.`;
}

/** The message sent: trimmed, or left out when empty. */
export const mergeMessage = (typed: string): string | undefined => typed.trim() || undefined;

export interface MergeOutcome {
  conflicts: string[];
  status: BranchState | null;
  refused: string | null;
  commit: string | null;
  removed: boolean;
}

export function readOutcome(v: unknown): MergeOutcome {
  const o = ((v as Record<string, unknown> | null)?.outcome ?? {}) as Record<string, unknown>;
  return {
    conflicts: Array.isArray(o.conflicts) ? o.conflicts.filter((p): p is string => typeof p === 'string') : [],
    status: readBranchState(o.status),
    refused: typeof o.refused === 'string' ? o.refused : null,
    commit: typeof o.commit === 'string' && o.commit ? o.commit : null,
    removed: o.removed === true,
  };
}

export type MergeResult =
  | { kind: 'conflicts'; files: string[] }
  | { kind: 'blocked'; state: BranchState }
  | { kind: 'refused'; text: string }
  | { kind: 'merged'; commit: string; removed: boolean };

/** What the dialog shows next for an outcome. */
export function mergeResult(o: MergeOutcome): MergeResult {
  if (o.conflicts.length > 0) return { kind: 'conflicts', files: o.conflicts };
  if (o.status?.blocked) return { kind: 'blocked', state: o.status };
  if (o.refused !== null || o.commit === null) return { kind: 'refused', text: o.refused || 'It did not merge.' };
  return { kind: 'merged', commit: o.commit, removed: o.removed };
}

export function conflictTexts(base: string, files: string[]) {
  const where = files.length === 1 ? files[0] : `these ${files.length} files: ${files.join(', ')}`;
  return {
    title: 'It cannot merge yet',
    lead: `${base} has moved on, and ${files.length === 1 ? '1 file clashes.' : `${files.length} files clash.`}`,
    nothing: 'Nothing was merged and nothing changed.',
    prompt: `Merge ${base} into this branch, fix the clashes in ${where}, run the tests, and tell me when it can merge.`,
  };
}

export function blockedTexts(s: ReviewSession, b: BranchState) {
  const base = baseName(s, b);
  const machine = s.machine?.name ?? 'its machine';
  return {
    title: `${base} has work in progress`,
    lead: `${base} has changes nobody committed in ${b.base_folder ?? 'its folder'} on ${machine}. Moving ${base} under them could lose them, so it waits.`,
    after: `Commit or put them away on ${machine}, then press Merge again. Your branch is as it was.`,
  };
}

export function mergedToast(s: ReviewSession, base: string, commit: string, removed: boolean): { title: string; detail: string } {
  return {
    title: `Merged into ${base} as ${commit.slice(0, 7)}`,
    detail: removed ? 'The branch and its worktree were removed.' : `${s.branch} stays at the merged commit.`,
  };
}

// Throwing the work away

export function throwAwayTexts(s: ReviewSession, b: BranchState | null) {
  const parts = [b && b.ahead > 0 ? counted(b.ahead, 'commit') : '', b && b.uncommitted_count > 0 ? `${counted(b.uncommitted_count, 'file')} nobody committed` : ''].filter(Boolean);
  const base = baseName(s, b);
  return {
    title: 'Throw away the work on this branch?',
    lead: `The branch ${s.branch} and its worktree on ${s.machine?.name ?? 'its machine'} are deleted${parts.length ? `, with ${parts.join(' and ')}` : ''}. It cannot be undone.`,
    note: `The conversation stays${s.task ? `, and ${s.task.key} keeps its state. The next session on it starts a new branch from ${base}` : ''}.`,
    button: 'Throw it away',
  };
}

export const THROWN_AWAY = (s: ReviewSession) => ({ title: 'Thrown away', detail: `${s.branch} and its worktree are gone.` });
export const THROW_FAILED = 'It was not thrown away.';
export const ASK_FAILED = 'The agent could not be asked.';
export const FALLBACK = 'That did not work.';
