// Reading a .env file into secrets: NAME=value lines, with comments and blank lines skipped and
// each line that cannot be read given back with its reason.

export const SECRET_NAME = /^[A-Z0-9_]{1,128}$/;
export const SECRET_VALUE_MAX = 32 * 1024;

export interface DotenvLine {
  name: string;
  value: string;
  line: number;
}

export interface DotenvSkip {
  line: number;
  reason: string;
}

function unquote(raw: string): { value: string } | { reason: string } {
  const quote = raw[0];
  if (quote !== '"' && quote !== "'") {
    // An unquoted value ends at a comment that follows a blank.
    const hash = raw.search(/\s#/);
    return { value: (hash >= 0 ? raw.slice(0, hash) : raw).trim() };
  }
  const end = raw.indexOf(quote, 1);
  // A double quote escaped with a backslash does not close the value.
  let close = end;
  if (quote === '"') {
    close = -1;
    for (let i = 1; i < raw.length; i++) {
      if (raw[i] === '\\') i++;
      else if (raw[i] === '"') {
        close = i;
        break;
      }
    }
  }
  if (close < 0) return { reason: 'The quote is not closed on this line.' };
  const rest = raw.slice(close + 1).trim();
  if (rest !== '' && !rest.startsWith('#')) return { reason: 'Something follows the closing quote.' };
  const inner = raw.slice(1, close);
  if (quote === "'") return { value: inner };
  return { value: inner.replace(/\\(.)/g, (_, c: string) => (c === 'n' ? '\n' : c === 't' ? '\t' : c === 'r' ? '\r' : c)) };
}

/** The NAME=value lines of a .env text, and the lines skipped with their reasons (lines count from 1). */
export function parseDotenv(text: string): { lines: DotenvLine[]; skipped: DotenvSkip[] } {
  const lines: DotenvLine[] = [];
  const skipped: DotenvSkip[] = [];
  const rows = text.replace(/^\uFEFF/, '').split(/\r?\n/);
  rows.forEach((row, i) => {
    const line = i + 1;
    const trimmed = row.trim();
    if (trimmed === '' || trimmed.startsWith('#')) return;
    const body = trimmed.replace(/^export\s+/, '');
    const eq = body.indexOf('=');
    if (eq < 0) {
      skipped.push({ line, reason: 'There is no = sign.' });
      return;
    }
    const name = body.slice(0, eq).trim();
    if (name === '') {
      skipped.push({ line, reason: 'There is no name before the = sign.' });
      return;
    }
    if (!SECRET_NAME.test(name)) {
      skipped.push({ line, reason: 'A name is capital letters, digits and underscores, at most 128.' });
      return;
    }
    const read = unquote(body.slice(eq + 1).trim());
    if ('reason' in read) {
      skipped.push({ line, reason: read.reason });
      return;
    }
    if (read.value === '') {
      skipped.push({ line, reason: 'The value is empty.' });
      return;
    }
    if (read.value.length > SECRET_VALUE_MAX) {
      skipped.push({ line, reason: 'The value is longer than 32 KB.' });
      return;
    }
    // A name set twice: the later line wins, the earlier one is reported.
    const before = lines.findIndex((l) => l.name === name);
    if (before >= 0) {
      skipped.push({ line: lines[before].line, reason: `${name} is set again on line ${line}, which is used.` });
      lines.splice(before, 1);
    }
    lines.push({ name, value: read.value, line });
  });
  skipped.sort((a, b) => a.line - b.line);
  return { lines, skipped };
}
