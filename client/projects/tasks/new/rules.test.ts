import { describe, expect, it } from 'vitest';
import {
  createInput,
  createRefusal,
  createdToast,
  draftToKeep,
  forWhomText,
  needCandidates,
  needsText,
  nextKey,
  oneLineTitle,
  projectSwitchRefusal,
  referencesText,
  referencesToFile,
  startingWords,
  statePreview,
} from './rules.ts';

const tasks = [
  { number: 1, key: 'WEB-1', title: 'Login', state: 'completed' },
  { number: 4, key: 'WEB-4', title: 'Mailer', state: 'claimed' },
  { number: 7, key: 'WEB-7', title: 'Docs', state: 'ready' },
  { number: 9, key: 'WEB-9', title: 'Old', state: 'cancelled' },
  { number: 10, key: 'WEB-10', title: 'Broke', state: 'failed' },
];

describe('new task words', () => {
  it('keeps the title on one line and within 200 characters', () => {
    expect(oneLineTitle('Fix\nthe\r\nmailer')).toBe('Fix the mailer');
    expect(oneLineTitle('x'.repeat(250))).toHaveLength(200);
  });

  it('names the next key after the highest number', () => {
    expect(nextKey('WEB', tasks)).toBe('WEB-11');
    expect(nextKey('WEB', [])).toBe('WEB-1');
  });

  it.each([
    [[], 'Ready', 'Ready to claim as soon as it is created'],
    [[1], 'Ready', 'Ready to claim as soon as it is created'],
    [[4], 'Waiting', 'It waits for WEB-4, then it is ready'],
    [[7, 1, 4], 'Waiting', 'It waits for WEB-4 and WEB-7, then it is ready'],
    [[4, 7, 12], 'Waiting', 'It waits for WEB-4, WEB-7 and WEB-12, then it is ready'],
  ])('previews the state for needs %j', (needs, word, tip) => {
    expect(statePreview(needs, tasks, 'WEB')).toEqual({ word, tip });
  });

  it.each([
    [null, 'For anyone'],
    ['me', 'For you'],
    ['p2', 'For Ada Lovelace'],
    ['gone', 'For someone'],
  ])('says whom %s it is for', (assignee, text) => {
    const people = [
      { id: 'me', display_name: 'Me Myself' },
      { id: 'p2', display_name: 'Ada Lovelace' },
    ];
    expect(forWhomText(assignee, 'me', people)).toBe(text);
  });

  it('writes needs and references counts', () => {
    expect([needsText([], tasks, 'WEB'), needsText([4], tasks, 'WEB'), needsText([4, 7], tasks, 'WEB'), needsText([3], tasks, 'WEB')]).toEqual([
      'Needs nothing',
      'Needs WEB-4',
      'Needs 2 tasks',
      'Needs WEB-3',
    ]);
    expect([referencesText(0), referencesText(1), referencesText(3)]).toEqual(['References', '1 reference', '3 references']);
  });

  it('offers unfinished and completed tasks to need, never failed or cancelled ones', () => {
    expect(needCandidates(tasks).map((t) => t.number)).toEqual([1, 4, 7]);
  });

  it.each([
    ['', false, 'Write a title first'],
    ['  ', true, 'Write a title first'],
    ['Fix', true, 'Wait for the files to upload'],
    ['Fix', false, null],
  ])('refuses to create with title %j and uploading %s', (title, uploading, tip) => {
    expect(createRefusal(title, uploading)).toBe(tip);
  });

  it.each([
    ['task', 0, 'Task created', 'WEB-11 in Website'],
    ['bug', 1, 'Bug created', 'WEB-11 in Website. A reference was not filed under it.'],
    ['task', 3, 'Task created', 'WEB-11 in Website. 3 references were not filed under it.'],
  ] as const)('toasts a created %s with %d unfiled references', (kind, unfiled, title, detail) => {
    expect(createdToast(kind, 'WEB-11', 'Website', unfiled)).toEqual({ title, detail });
  });

  it('refuses a project switch from a reference or with files attached', () => {
    expect(projectSwitchRefusal(true, true)).toBe('A reference makes a task in its own project');
    expect(projectSwitchRefusal(false, true)).toBe('Files are kept in this project. Take them off to move the task.');
    expect(projectSwitchRefusal(false, false)).toBeNull();
  });

  it('sends one trimmed line, a blank description as null and needs in order', () => {
    const base = { kind: 'task' as const, assigneeId: null, labelIds: ['l1'], dueOn: null, files: ['f1'] };
    expect(createInput({ ...base, title: ' Fix\nthe mailer ', description: '  \n', needs: [7, 4] })).toEqual({
      title: 'Fix the mailer',
      description: null,
      assignee_id: null,
      needs: [4, 7],
      labels: ['l1'],
      due_on: null,
      kind: 'task',
      files: ['f1'],
    });
    const fromRef = createInput({ ...base, title: 'T', description: 'Words', needs: [], source: { id: 'r1', chosen: false } });
    expect(fromRef).toMatchObject({ description: 'Words', reference_id: 'r1', file_reference: false });
    expect(referencesToFile(['r1', 'r2', 'r3'], 'r1')).toEqual(['r2', 'r3']);
  });
});

describe('the unsent draft', () => {
  it('is kept only when a title or description is written', () => {
    expect(draftToKeep(' ', '\n')).toBeNull();
    expect(draftToKeep('', 'Some words')).toEqual({ title: '', description: 'Some words' });
  });

  it('gives way to words the dialog was opened with', () => {
    const kept = { title: 'Kept', description: 'Kept words' };
    expect(startingWords({}, kept)).toEqual(kept);
    expect(startingWords({}, null)).toEqual({ title: '', description: '' });
    expect(startingWords({ title: 'Given\ntitle' }, kept)).toEqual({ title: 'Given title', description: '' });
  });
});
