// Markdown from members and agents is drawn on every reader's screen, and the parser has inputs that
// cost it far more than their length: deep nesting overflows the stack, long runs of emphasis and
// link marks take seconds. One linear pass over a block of text measures what makes it costly, so that
// a block past these limits is shown as written instead. Each limit keeps one block's drawing to a
// few tens of milliseconds.

export const MARKDOWN_LIMITS = {
  /** Block quotes and list items inside one another on one line. */
  depth: 32,
  /** Emphasis, link and code marks in one run of lines (a paragraph, a tight list). */
  runMarks: 300,
  /** The same marks outside code blocks, in all. */
  marks: 600,
  /** Characters of one run of lines outside code blocks. */
  runLength: 6000,
} as const;

export type MarkdownExcess = 'depth' | 'run-marks' | 'marks' | 'run-length';

export interface MarkdownMeasure {
  depth: number;
  runMarks: number;
  marks: number;
  runLength: number;
}

const SPACE = 0x20;
const TAB = 0x09;
const GT = 0x3e;

function isMark(code: number): boolean {
  // * _ [ ] ~ < `
  return code === 0x2a || code === 0x5f || code === 0x5b || code === 0x5d || code === 0x7e || code === 0x3c || code === 0x60;
}

interface Prefix {
  /** Block quote markers. */
  quotes: number;
  /** List item markers. */
  items: number;
  /** Columns of white space before the first list marker (nesting by indentation). */
  indentBeforeItem: number;
  /** Columns of white space right after the last block quote marker. */
  indentAfterQuotes: number;
  /** Where the line's content starts. */
  end: number;
  blank: boolean;
}

// A list marker at i: "-", "+" or "*", or up to nine digits and "." or ")", followed by white space
// or the end of the line. Returns the index after the marker, or -1.
function listMarkerEnd(line: string, i: number): number {
  const c = line.charCodeAt(i);
  let j = i;
  if (c === 0x2d || c === 0x2b || c === 0x2a) j = i + 1;
  else {
    while (j < line.length && j - i < 9 && line.charCodeAt(j) >= 0x30 && line.charCodeAt(j) <= 0x39) j++;
    if (j === i) return -1;
    const d = line.charCodeAt(j);
    if (d !== 0x2e && d !== 0x29) return -1;
    j++;
  }
  if (j === line.length) return j;
  const n = line.charCodeAt(j);
  return n === SPACE || n === TAB ? j : -1;
}

function readPrefix(line: string): Prefix {
  const prefix: Prefix = { quotes: 0, items: 0, indentBeforeItem: 0, indentAfterQuotes: 0, end: 0, blank: false };
  let i = 0;
  let columns = 0;
  for (;;) {
    columns = 0;
    while (i < line.length) {
      const c = line.charCodeAt(i);
      if (c === SPACE) columns++;
      else if (c === TAB) columns += 4 - (columns % 4);
      else break;
      i++;
    }
    if (prefix.items === 0) prefix.indentAfterQuotes = columns;
    if (i >= line.length) {
      prefix.blank = prefix.quotes === 0 && prefix.items === 0;
      break;
    }
    if (line.charCodeAt(i) === GT) {
      prefix.quotes++;
      i++;
      continue;
    }
    const after = listMarkerEnd(line, i);
    if (after < 0) break;
    if (prefix.items === 0) prefix.indentBeforeItem = columns;
    prefix.items++;
    i = after;
  }
  prefix.end = i;
  return prefix;
}

interface Fence {
  char: number;
  length: number;
  quotes: number;
  /** Lines of the code block keep at least this indentation, else its container has ended. */
  indent: number;
}

// A fence opening or closing at i: three or more backticks or tildes; a backtick fence's info string
// holds no backtick.
function fenceAt(line: string, i: number): { char: number; length: number; rest: string } | null {
  const c = line.charCodeAt(i);
  if (c !== 0x60 && c !== 0x7e) return null;
  let j = i;
  while (j < line.length && line.charCodeAt(j) === c) j++;
  if (j - i < 3) return null;
  const rest = line.slice(j);
  if (c === 0x60 && rest.includes('`')) return null;
  return { char: c, length: j - i, rest };
}

// HTML blocks hold fence-like lines as they are; those that start with one of these run until their
// own end rather than the next blank line.
const HTML_START = /^<(?:[A-Za-z/!?])/;
const HTML_ENDS: [RegExp, string][] = [
  [/^<(?:pre|script|style|textarea)(?:[\s>]|$)/i, '</'],
  [/^<!--/, '-->'],
  [/^<\?/, '?>'],
  [/^<!\[CDATA\[/, ']]>'],
  [/^<![A-Za-z]/, '>'],
];

/**
 * What the text costs the Markdown parser, measured in one pass; with `limits`, the pass stops as
 * soon as one of them is passed.
 */
export function measureMarkdown(text: string, limits?: typeof MARKDOWN_LIMITS): MarkdownMeasure {
  const measure: MarkdownMeasure = { depth: 0, runMarks: 0, marks: 0, runLength: 0 };
  let fence: Fence | null = null;
  let html: string | null = null; // the end marker of an open HTML block, '' for "a blank line"
  let runMarks = 0;
  let runLength = 0;
  const endRun = () => {
    if (runMarks > measure.runMarks) measure.runMarks = runMarks;
    if (runLength > measure.runLength) measure.runLength = runLength;
    runMarks = 0;
    runLength = 0;
  };
  let start = 0;
  while (start <= text.length) {
    let stop = text.indexOf('\n', start);
    if (stop < 0) stop = text.length;
    const line = text.slice(start, stop);
    start = stop + 1;

    let marks = 0;
    for (let i = 0; i < line.length; i++) if (isMark(line.charCodeAt(i))) marks++;
    const prefix = readPrefix(line);

    if (fence) {
      // A fenced block ends at its closing fence, or where its container does.
      const left = prefix.quotes < fence.quotes || (!prefix.blank && prefix.indentAfterQuotes < fence.indent);
      if (!left) {
        const close = prefix.items === 0 ? fenceAt(line, prefix.end) : null;
        if (close && close.char === fence.char && close.length >= fence.length && close.rest.trim() === '') fence = null;
        continue;
      }
      fence = null;
    }
    if (prefix.blank) {
      html = html === '' ? null : html;
      endRun();
      continue;
    }
    if (html !== null && html !== '' && line.includes(html)) html = null;

    const depth = prefix.quotes + prefix.items + (prefix.items > 0 ? Math.floor(prefix.indentBeforeItem / 2) : 0);
    if (depth > measure.depth) measure.depth = depth;

    // Only fences outside list items are followed: inside one, where the block ends depends on the
    // item's indentation, so a fence line there merely ends the run.
    const content = line.slice(prefix.end);
    const open = html === null && prefix.indentAfterQuotes <= 3 ? fenceAt(line, prefix.end) : null;
    if (open) {
      endRun();
      measure.marks += marks;
      if (prefix.items === 0) fence = { char: open.char, length: open.length, quotes: prefix.quotes, indent: prefix.indentAfterQuotes };
      continue;
    }
    if (html === null && prefix.quotes === 0 && prefix.items === 0 && prefix.indentAfterQuotes <= 3 && HTML_START.test(content)) {
      // Inside an HTML block a fence line is not a fence. Its marks still count: a tag may as well
      // sit inside a paragraph.
      const special = HTML_ENDS.find(([starts]) => starts.test(content));
      const end = special ? special[1] : '';
      // An HTML block whose end marker is on its first line is over already.
      if (!(end !== '' && content.includes(end, 2))) html = end;
    }
    measure.marks += marks;
    runMarks += marks;
    runLength += line.length + 1;
    if (limits && (measure.depth > limits.depth || runMarks > limits.runMarks || measure.marks > limits.marks || runLength > limits.runLength)) break;
  }
  endRun();
  return measure;
}

/** The first limit the text goes past, or null when it is fine to draw as Markdown. */
export function markdownExcess(text: string): MarkdownExcess | null {
  const m = measureMarkdown(text, MARKDOWN_LIMITS);
  if (m.depth > MARKDOWN_LIMITS.depth) return 'depth';
  if (m.runMarks > MARKDOWN_LIMITS.runMarks) return 'run-marks';
  if (m.marks > MARKDOWN_LIMITS.marks) return 'marks';
  if (m.runLength > MARKDOWN_LIMITS.runLength) return 'run-length';
  return null;
}
