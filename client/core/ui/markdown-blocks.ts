// Agent text grows in small chunks, and parsing the whole text again for every chunk costs more the
// longer it gets. Cut where a new top-level block must start, so settled blocks keep their drawing
// and only the growing tail is parsed again.

const FENCE = /^ {0,3}(`{3,}|~{3,})/;
// Link and footnote definitions reach across blocks; HTML blocks of these kinds run over blank lines.
const REACHES_ACROSS = /^ {0,3}(?:\[[^\]\n]+\]:|<(?:!--|\?|![A-Za-z]|!\[CDATA\[|pre|script|style|textarea))/im;
// After a blank line, a line that may continue a list (indented, or another item) is not cut before.
const MAY_CONTINUE = /^(?:[ \t]|[-*+](?:[ \t]|$)|\d{1,9}[.)](?:[ \t]|$))/;
const BLANK = /^[ \t\r]*$/;

function closes(line: string, fence: string): boolean {
  const match = /^ {0,3}(`+|~+)[ \t\r]*$/.exec(line);
  return match !== null && match[1][0] === fence[0] && match[1].length >= fence.length;
}

/** The text cut into pieces that parse as Markdown to the same blocks as the whole. */
export function markdownBlocks(text: string): string[] {
  if (REACHES_ACROSS.test(text)) return [text];
  const lines = text.split('\n');
  const blocks: string[] = [];
  let start = 0;
  let fence: string | null = null;
  let afterBlank = false;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (fence !== null) {
      if (closes(line, fence)) fence = null;
      continue;
    }
    if (BLANK.test(line)) {
      afterBlank = true;
      continue;
    }
    if (afterBlank && i > start && !MAY_CONTINUE.test(line)) {
      blocks.push(lines.slice(start, i).join('\n'));
      start = i;
    }
    afterBlank = false;
    const open = FENCE.exec(line);
    if (open) fence = open[1];
  }
  blocks.push(lines.slice(start).join('\n'));
  return blocks;
}

// Nothing in a block like this means anything to Markdown or its GitHub extensions: every line starts
// with a letter, quote or bracket, and no mark, entity, table bar, address or hard break occurs.
const PLAIN_LINE_START = /^[\p{L}"'(]/u;
const MARKS = /[\\`*_~[\]<>#|!&@=\r]|:\/\/|www\.|[ \t]{2,}\n/i;

/** A block's text when it is one plain paragraph (drawn without the parser), else null. */
export function plainParagraph(block: string): string | null {
  const text = block.replace(/\n+$/, '');
  if (text === '' || MARKS.test(text)) return null;
  const lines = text.split('\n');
  for (const line of lines) if (!PLAIN_LINE_START.test(line)) return null;
  return lines.map((line) => line.trimEnd()).join('\n');
}
