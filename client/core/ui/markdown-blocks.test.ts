import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import ReactMarkdown from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { describe, expect, it } from 'vitest';
import { markdownBlocks, plainParagraph } from './markdown-blocks.ts';

const html = (text: string) => renderToStaticMarkup(createElement(ReactMarkdown, { remarkPlugins: [remarkGfm] }, text)).replace(/>\s+</g, '><').trim();

// Each document with the number of pieces it is cut into. Cutting must never change what is drawn.
const documents: [string, string, number][] = [
  ['paragraphs', 'One\n\nTwo\n\n\nThree', 3],
  ['a heading and a paragraph', '# Title\n\nBody text', 2],
  ['a fence with blank lines', 'Before\n\n```ts\nconst a = 1;\n\nconst b = 2;\n```\n\nAfter', 3],
  ['a tilde fence closed only by tildes', '~~~\n```\n\nstill code\n~~~\n\nAfter', 2],
  ['an unclosed fence', 'Text\n\n```\ncode\n\nmore code', 2],
  ['a loose list', '- a\n\n- b\n\n  continued\n\nAfter', 2],
  ['an ordered list', '1. one\n\n2. two\n\n10. ten', 1],
  ['an indented code block', 'Text\n\n    code\n\n    more\n\nAfter', 2],
  ['a quote then text', '> quoted\n> more\n\nplain', 2],
  ['a table', '| a | b |\n|---|---|\n| 1 | 2 |\n\nAfter', 2],
  ['a task list', '- [x] done\n- [ ] to do\n\nNext', 2],
  ['a reference link defined later', 'See [the docs][d].\n\nMore.\n\n[d]: https://example.org', 1],
  ['a footnote', 'Claim[^1].\n\nMore.\n\n[^1]: Source.', 1],
  ['an HTML comment over blank lines', '<!--\n\nhidden\n\n-->\n\nShown', 1],
  ['a growing tail', 'Done paragraph.\n\nStill being writ', 2],
  ['Windows line ends', 'One\r\n\r\nTwo', 2],
  ['an empty text', '', 1],
];

describe('cutting Markdown into blocks', () => {
  it.each(documents)('%s', (_name, text, pieces) => {
    const blocks = markdownBlocks(text);
    expect(blocks).toHaveLength(pieces);
    expect(blocks.join('\n')).toBe(text);
    expect(blocks.map(html).join('')).toBe(html(text));
  });
});


describe('plain paragraphs skip the parser and draw the same', () => {
  it.each([
    ['the agent reads the file and changes a line ', true],
    ['Here is the plan: read it, then (maybe) change "two" lines.\nSecond line 42 stays.\n\n', true],
    ['Étude über Größe', true],
    ['a line with one trailing blank \nnext', true],
    ['a hard break  \nnext', false],
    ['Use `npm test`', false],
    ['some **bold**', false],
    ['snake_case names', false],
    ['See https://example.org', false],
    ['or www.example.org', false],
    ['mail ada@example.org', false],
    ['Title\n=====', false],
    ['Intro\n- item', false],
    ['1. first', false],
    ['    indented code', false],
    ['# heading', false],
    ['a | b', false],
    ['Tom &amp; Jerry', false],
    ['', false],
  ])('%j is plain: %s', (text, plain) => {
    const drawn = plainParagraph(text);
    expect(drawn !== null).toBe(plain);
    if (drawn !== null) expect(renderToStaticMarkup(createElement('p', null, drawn))).toBe(html(text));
  });
});
