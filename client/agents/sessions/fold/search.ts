// Reading tool output: search summaries, the files a search found, and wrapped file texts.

const NO_MATCHES = /^(?:no (?:matches|results|files)(?: found)?|nothing found|0 matches)\.?$/i;
const GREP_LINE = /^(.+?):(\d+)([:-])(.*)$/;
const NUMBERED = /^(\d+)[:-](.*)$/;
const SEARCHED_FOR = /^you searched for /i;

function nonBlankLines(output: string): string[] {
  return output.split(/\r?\n/).filter((l) => l.trim() !== '');
}

const count = (n: number, word: string, ending = 's'): string => `${n} ${n === 1 ? word : word + ending}`;

/** A one-line summary of a search output, or null when it has none. */
export function searchSummary(output: string): string | null {
  const trimmed = output.trim();
  if (trimmed === '' || NO_MATCHES.test(trimmed)) return 'no matches';
  const lines = nonBlankLines(output);
  if (lines.every((l) => GREP_LINE.test(l))) {
    const paths = new Set(lines.map((l) => (GREP_LINE.exec(l) as RegExpExecArray)[1]));
    return `${count(lines.length, 'match', 'es')} in ${count(paths.size, 'file')}`;
  }
  const rest = SEARCHED_FOR.test(lines[0]) ? lines.slice(1) : lines;
  if (rest.length === 0) return 'no matches';
  if (NUMBERED.test(rest[0])) return null;
  let matches = 0;
  let files = 0;
  for (const line of rest) {
    if (NUMBERED.test(line)) matches++;
    else files++;
  }
  return matches > 0 ? `${matches} matches in ${files} files` : null;
}

export interface SearchFile {
  path: string;
  lines: { line: number; text: string }[];
}

/** The files a search output names, with their matching lines; null when it does not split into files. */
export function searchFiles(output: string): SearchFile[] | null {
  const lines = nonBlankLines(output);
  if (lines.length === 0) return null;
  const groups = new Map<string, SearchFile>();
  const group = (path: string): SearchFile => {
    let file = groups.get(path);
    if (!file) {
      file = { path, lines: [] };
      groups.set(path, file);
    }
    return file;
  };
  if (lines.every((l) => GREP_LINE.test(l))) {
    for (const l of lines) {
      const [, path, line, , text] = GREP_LINE.exec(l) as RegExpExecArray;
      group(path).lines.push({ line: Number(line), text });
    }
    return [...groups.values()];
  }
  const rest = SEARCHED_FOR.test(lines[0]) ? lines.slice(1) : lines;
  if (rest.length === 0 || NUMBERED.test(rest[0])) return null;
  let last: SearchFile | null = null;
  for (const l of rest) {
    const numbered = NUMBERED.exec(l);
    if (numbered && last) last.lines.push({ line: Number(numbered[1]), text: numbered[2] });
    else last = group(l.trim());
  }
  return [...groups.values()];
}

/** Files of a search for the step outcome: a "no matches" output never counts as files. */
export function foundFiles(output: string): SearchFile[] | null {
  if (searchSummary(output) === 'no matches') return null;
  const files = searchFiles(output);
  return files && files.length > 0 ? files : null;
}

export interface FileText {
  text: string;
  name: string | null;
}

const FILE_ELEMENT = /^\s*<file\b([^>]*)>\s*<content>([\s\S]*?)<\/content>\s*<\/file>\s*$/;
const ATTRIBUTE = /(\w+)\s*=\s*"([^"]*)"/g;

/** A read output wrapped in a `file` element is unwrapped to its inner text; others pass as they are. */
export function fileText(output: string): FileText {
  const match = FILE_ELEMENT.exec(output);
  if (!match) return { text: output, name: null };
  const attrs: Record<string, string> = {};
  for (const [, key, value] of match[1].matchAll(ATTRIBUTE)) attrs[key] = value;
  if (!('name' in attrs || 'path' in attrs || 'language' in attrs)) return { text: output, name: null };
  const text = match[2].replace(/^\r?\n/, '').replace(/\r?\n$/, '');
  return { text, name: attrs.name ?? attrs.path ?? null };
}

/** Lines of a text, a trailing newline not counting as a line of its own. */
export function textLines(text: string): string[] {
  if (text === '') return [];
  return text.replace(/\r?\n$/, '').split(/\r?\n/);
}
