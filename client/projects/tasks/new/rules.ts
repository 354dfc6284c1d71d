// The new-task dialog's words and the body it sends, apart from the view.

export type NewKind = 'task' | 'bug';

/** What the dialog needs to know of the project's other tasks. */
export interface KnownTask {
  number: number;
  key: string;
  title: string;
  state: string;
}

export interface PersonLike {
  id: string;
  display_name: string;
}

export const TITLE_LIMIT = 200;
export const DESCRIPTION_LIMIT = 8000;

export const KIND_WORDS: Record<NewKind, { heading: string; create: string; created: string; titleHint: string; descriptionHint: string }> = {
  task: {
    heading: 'New task',
    create: 'Create task',
    created: 'Task created',
    titleHint: 'Task title',
    descriptionHint: 'Add details. What done looks like. Type / for blocks.',
  },
  bug: {
    heading: 'New bug',
    create: 'Create bug',
    created: 'Bug created',
    titleHint: 'What is wrong',
    descriptionHint: 'What happened, and what you expected. Type / for blocks.',
  },
};

/** One line: line breaks become blanks, cut at the limit. */
export function oneLineTitle(typed: string): string {
  return typed.replace(/\r\n|\r|\n/g, ' ').slice(0, TITLE_LIMIT);
}

/** The key the task will most likely get: one past the highest number known. */
export function nextKey(projectKey: string, tasks: readonly { number: number }[]): string {
  let highest = 0;
  for (const t of tasks) if (t.number > highest) highest = t.number;
  return `${projectKey}-${highest + 1}`;
}

/** "A", "A and B", "A, B and C". */
export function joinWithAnd(items: readonly string[]): string {
  if (items.length <= 1) return items[0] ?? '';
  return `${items.slice(0, -1).join(', ')} and ${items[items.length - 1]}`;
}

function keyOf(number: number, tasks: readonly KnownTask[], projectKey: string): string {
  return tasks.find((t) => t.number === number)?.key ?? `${projectKey}-${number}`;
}

export interface StatePreview {
  word: 'Ready' | 'Waiting';
  tip: string;
}

/** Waiting while a needed task is not completed; unknown numbers count as not completed. */
export function statePreview(needs: readonly number[], tasks: readonly KnownTask[], projectKey: string): StatePreview {
  const open = [...needs]
    .sort((a, b) => a - b)
    .filter((n) => tasks.find((t) => t.number === n)?.state !== 'completed');
  if (open.length === 0) return { word: 'Ready', tip: 'Ready to claim as soon as it is created' };
  return { word: 'Waiting', tip: `It waits for ${joinWithAnd(open.map((n) => keyOf(n, tasks, projectKey)))}, then it is ready` };
}

export function forWhomText(assigneeId: string | null, meId: string, people: readonly PersonLike[]): string {
  if (assigneeId === null) return 'For anyone';
  if (assigneeId === meId) return 'For you';
  return `For ${people.find((p) => p.id === assigneeId)?.display_name ?? 'someone'}`;
}

export function needsText(needs: readonly number[], tasks: readonly KnownTask[], projectKey: string): string {
  if (needs.length === 0) return 'Needs nothing';
  if (needs.length === 1) return `Needs ${keyOf(needs[0], tasks, projectKey)}`;
  return `Needs ${needs.length} tasks`;
}

export function referencesText(count: number): string {
  if (count === 0) return 'References';
  return count === 1 ? '1 reference' : `${count} references`;
}

const FINISHED_BADLY = new Set(['failed', 'cancelled']);

/** Tasks a new task may need: those not finished, and completed ones. */
export function needCandidates<T extends KnownTask>(tasks: readonly T[]): T[] {
  return tasks.filter((t) => !FINISHED_BADLY.has(t.state));
}

/** Why "Create" cannot be pressed yet; null when it can. */
export function createRefusal(title: string, uploading: boolean): string | null {
  if (title.trim() === '') return 'Write a title first';
  if (uploading) return 'Wait for the files to upload';
  return null;
}

export function createdToast(kind: NewKind, key: string, projectName: string, unfiled: number): { title: string; detail: string } {
  const tail = unfiled === 0 ? '' : unfiled === 1 ? '. A reference was not filed under it.' : `. ${unfiled} references were not filed under it.`;
  return { title: KIND_WORDS[kind].created, detail: `${key} in ${projectName}${tail}` };
}

/** Why the project cannot be switched; null when it can. */
export function projectSwitchRefusal(fromReference: boolean, filesAttached: boolean): string | null {
  if (fromReference) return 'A reference makes a task in its own project';
  if (filesAttached) return 'Files are kept in this project. Take them off to move the task.';
  return null;
}

export interface NewTaskChoices {
  kind: NewKind;
  title: string;
  description: string;
  assigneeId: string | null;
  needs: readonly number[];
  labelIds: readonly string[];
  dueOn: string | null;
  files: readonly string[];
  /** The reference the dialog was opened from, and whether it is still chosen. */
  source?: { id: string; chosen: boolean } | null;
}

/** The `createTask` input: the title on one line and trimmed, a blank description as null. */
export function createInput(c: NewTaskChoices) {
  return {
    title: oneLineTitle(c.title).trim(),
    description: c.description.trim() === '' ? null : c.description,
    assignee_id: c.assigneeId,
    needs: [...c.needs].sort((a, b) => a - b),
    labels: [...c.labelIds],
    due_on: c.dueOn,
    kind: c.kind,
    files: [...c.files],
    ...(c.source ? { reference_id: c.source.id, file_reference: c.source.chosen } : {}),
  };
}

/** References filed after the task is made: every chosen one but the source, which goes in the body. */
export function referencesToFile(chosen: readonly string[], sourceId: string | null): string[] {
  return chosen.filter((id) => id !== sourceId);
}

export interface Draft {
  title: string;
  description: string;
}

/** What closing unsent leaves behind: the words when either is written, else nothing. */
export function draftToKeep(title: string, description: string): Draft | null {
  return title.trim() === '' && description.trim() === '' ? null : { title, description };
}

/** The words a dialog starts with: the given ones when it was opened with words, else the kept draft. */
export function startingWords(given: { title?: string; description?: string }, kept: Draft | null): Draft {
  if (given.title !== undefined || given.description !== undefined) {
    return { title: oneLineTitle(given.title ?? ''), description: given.description ?? '' };
  }
  return kept ?? { title: '', description: '' };
}
