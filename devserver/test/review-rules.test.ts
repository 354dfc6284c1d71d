import { describe, expect, it } from 'vitest';
import { newSideLines } from '../src/store/review.ts';
import { reviewNote, withNote, withoutMentions } from '../src/runner/review-turn.ts';

describe('review rules on the server', () => {
  it.each([
    ['src/a.ts', 'fix @claude this', '// Changed in review: fix this'],
    ['tool.py', 'rename it', '# Changed in review: rename it'],
    ['style.css', 'no */ here', '/* Changed in review: no * / here */'],
    ['README.md', '@claude', 'Changed in review: as asked in the review'],
  ])('the note for %s reads in its comment style', (file, body, note) => {
    expect(reviewNote(file, body)).toBe(note);
  });

  it.each([
    ['a\nb\nc\n', 2, 'a\nb\nN\nc\n'],
    ['a\nb', 9, 'a\nb\nN'],
    ['', 1, 'N\n'],
  ])('the note goes below the commented line of %j', (text, line, out) => {
    expect(withNote(text, line, 'N')).toBe(out);
  });

  it('mentions are dropped from what the file gets, an at sign inside a word stays', () => {
    expect(withoutMentions('@claude make it a@b  work')).toBe('make it a@b work');
  });

  it('reads the new side of one file of a patch', () => {
    const patch = ['diff --git a/x b/x', '--- a/x', '+++ b/x', '@@ -1,2 +1,3 @@', ' one', '-two', '+2', '+three', 'diff --git a/y b/y', '@@ -0,0 +1 @@', '+why'].join('\n');
    expect([...newSideLines(patch, 'x')]).toEqual([[1, 'one'], [2, '2'], [3, 'three']]);
    expect([...newSideLines(patch, 'y')]).toEqual([[1, 'why']]);
  });
});
