// Pictures live in the description as Markdown images whose address is the stored file:
// ![name](dovrel-file:<id> "<width>"). These helpers find, size and remove them in the text.

export const FILE_SCHEME = 'dovrel-file:';
export const MIN_PICTURE_WIDTH = 120;

export interface PictureRef {
  id: string;
  name: string;
  width: number | null;
  start: number;
  end: number;
}

const PICTURE = /!\[((?:\\.|[^\]\\])*)\]\(dovrel-file:([0-9a-fA-F-]{36})(?:\s+"(\d*)")?\)/g;

/** Brackets and backslashes in a file name would end the image text early. */
function escapeName(name: string): string {
  return name.replace(/[\\[\]]/g, (c) => '\\' + c).replace(/\s+/g, ' ');
}

function unescapeName(text: string): string {
  return text.replace(/\\(.)/g, '$1');
}

export function pictureMarkdown(name: string, fileId: string, width: number | null = null): string {
  const title = width === null ? '' : ` "${Math.round(width)}"`;
  return `![${escapeName(name)}](${FILE_SCHEME}${fileId}${title})`;
}

export function picturesIn(text: string): PictureRef[] {
  const found: PictureRef[] = [];
  for (const m of text.matchAll(PICTURE)) {
    const width = m[3] ? Number(m[3]) : null;
    found.push({ id: m[2], name: unescapeName(m[1]), width: width && width > 0 ? width : null, start: m.index, end: m.index + m[0].length });
  }
  return found;
}

/** Ids of the pictures still written in the text. */
export function pictureIds(text: string): Set<string> {
  return new Set(picturesIn(text).map((p) => p.id));
}

/** Sets (or, with null, clears) the width of every embedding of that file. */
export function setPictureWidth(text: string, fileId: string, width: number | null): string {
  let out = '';
  let at = 0;
  for (const p of picturesIn(text)) {
    if (p.id !== fileId) continue;
    out += text.slice(at, p.start) + pictureMarkdown(p.name, p.id, width);
    at = p.end;
  }
  return out + text.slice(at);
}

/** Takes every embedding of that file out, with the line it stood on when nothing else was there. */
export function removePicture(text: string, fileId: string): string {
  let out = text;
  for (const p of picturesIn(text).reverse()) {
    if (p.id !== fileId) continue;
    let start = p.start;
    let end = p.end;
    const lineStart = out.lastIndexOf('\n', start - 1) + 1;
    const nextBreak = out.indexOf('\n', end);
    const lineEnd = nextBreak === -1 ? out.length : nextBreak;
    if (out.slice(lineStart, start).trim() === '' && out.slice(end, lineEnd).trim() === '') {
      start = lineStart;
      end = nextBreak === -1 ? lineEnd : lineEnd + 1;
    }
    out = out.slice(0, start) + out.slice(end);
  }
  return out;
}

/** A width between the smallest a picture may be and the editor's width. */
export function clampPictureWidth(width: number, editorWidth: number): number {
  return Math.round(Math.max(MIN_PICTURE_WIDTH, Math.min(width, Math.max(MIN_PICTURE_WIDTH, editorWidth))));
}

/**
 * Inserts a picture at the caret on a line of its own: blank lines around it keep it its own
 * paragraph. Answers the new text and where the caret goes after it.
 */
export function insertPicture(text: string, caret: number, markdown: string): { text: string; caret: number } {
  const before = text.slice(0, caret);
  const after = text.slice(caret);
  const lead = before === '' ? '' : before.endsWith('\n\n') ? '' : before.endsWith('\n') ? '\n' : '\n\n';
  const trail = after === '' ? '' : after.startsWith('\n\n') ? '' : after.startsWith('\n') ? '\n' : '\n\n';
  const inserted = lead + markdown + trail;
  return { text: before + inserted + after, caret: before.length + lead.length + markdown.length };
}
