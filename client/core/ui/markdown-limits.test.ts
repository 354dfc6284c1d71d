import { describe, expect, it } from 'vitest';
import { MARKDOWN_LIMITS, markdownExcess, measureMarkdown } from './markdown-limits.ts';

const times = (piece: string, length: number) => piece.repeat(Math.ceil(length / piece.length)).slice(0, length);
const indentedList = (depth: number) => Array.from({ length: depth }, (_, i) => `${' '.repeat(2 * i)}- item`).join('\n');
const fenced = (body: string) => '```\n' + body + '\n```';

describe('a block that would cost the parser too much is refused', () => {
  it.each([
    ['2,500 block quote marks', times('>', 2500), 'depth'],
    ['block quotes with spaces', times('> ', 200), 'depth'],
    ['a list nested 1,000 deep on one line', times('- ', 2000) + 'x', 'depth'],
    ['ordered lists nested on one line', times('1. ', 300), 'depth'],
    ['quotes and items mixed', times('> - ', 200), 'depth'],
    ['a list nested by indentation', indentedList(80), 'depth'],
    ['"*[_" to 64,000 characters', times('*[_', 64_000), 'run-marks'],
    ['a "**_" run', times('**_', 12_000), 'run-marks'],
    ['an "*a" run', times('*a', 12_000), 'run-marks'],
    ['a run split by hard line breaks', times('*a*b\n', 4000), 'run-marks'],
    ['emphasis runs in many paragraphs', times(times('*a', 250) + '\n\n', 2000), 'marks'],
    ['an unclosed fence does not hide a run after its block quote ends', '> ```\n' + times('*[_', 3000), 'run-marks'],
    ['a fence inside an HTML block is no fence', '<div>\n```\n\n' + times('*[_', 3000), 'run-marks'],
    ['a fence line inside a list item hides nothing', '- ```\n' + times('*[_', 3000), 'run-marks'],
    ['a backtick fence with a backtick in its info string is no fence', '``` a`b\n' + times('*[_', 3000), 'run-marks'],
    ['one 8,000 character paragraph', times('word ', 8000), 'run-length'],
  ])('%s', (_name, text, excess) => {
    expect(markdownExcess(text)).toBe(excess);
  });
});

describe('an ordinary block is drawn', () => {
  it.each([
    ['a paragraph with marks', 'Here is **bold**, _em_, `code` and a [link](https://example.org).'],
    ['a table', '| File | Lines |\n|---|--:|\n| a.ts | 12 |\n| b.ts | 3 |'],
    ['a task list', '- [x] Read the file\n- [ ] Change a line'],
    ['a list nested by indentation', indentedList(8)],
    ['block quotes inside one another', '> > > quoted'],
    ['code with many underscores in a fence', 'Run this:\n' + fenced(times('def a_b(c_d): return c_d * 2\n', 9000)) + '\nThen **check** it.'],
    ['code in a fence inside a block quote', '> ```\n' + times('> x_y * z_w\n', 3000) + '> ```'],
    ['a tilde fence', '~~~\n' + times('*[_', 1500) + '\n~~~'],
  ])('%s', (_name, text) => {
    expect(markdownExcess(text)).toBeNull();
  });
});

it('measures nesting, marks per run and outside code, and the longest run', () => {
  expect(measureMarkdown('> - a\n\n**b** [c]\n\n```\n_d_\n```')).toEqual({ depth: 2, runMarks: 6, marks: 9, runLength: 10 });
});

it('stays well under the limits for the deepest ordinary nesting', () => {
  expect(measureMarkdown(indentedList(MARKDOWN_LIMITS.depth / 2)).depth).toBeLessThanOrEqual(MARKDOWN_LIMITS.depth);
});
