// Pull-request news lines of the conversation. "#<number>" is a bold segment of its own.
import type { PullNews } from './types.ts';
import { youOrOwner, type Viewer } from './who.ts';
import { isObject, num, str } from './wire.ts';

export interface NewsSegment {
  text: string;
  bold: boolean;
}

export interface NewsLine {
  segments: NewsSegment[];
  fail: boolean;
}

function name(value: unknown): string {
  if (isObject(value)) return str(value.display_name) || str(value.login) || str(value.name);
  return str(value);
}

/** Splits a line at "#N" so the number can be drawn in bold. */
function line(text: string, number: number, fail = false): NewsLine {
  const mark = `#${number}`;
  const segments: NewsSegment[] = [];
  text.split(mark).forEach((piece, index) => {
    if (index > 0) segments.push({ text: mark, bold: true });
    if (piece !== '') segments.push({ text: piece, bold: false });
  });
  return { segments, fail };
}

export function newsText(newsLine: NewsLine): string {
  return newsLine.segments.map((s) => s.text).join('');
}

export function pullNewsLine(number: number, news: PullNews, viewer: Viewer, machineName: string | null): NewsLine {
  const n = `#${number}`;
  switch (news.what) {
    case 'check_failed':
      return line(`Check ${str(news.name)} failed on ${n}`, number, true);
    case 'checks_passed': {
      const count = num(news.count);
      return line(count !== null && count !== 1 ? `All ${count} checks passed on ${n}` : `The check passed on ${n}`, number);
    }
    case 'changes_asked': {
      const text = str(news.text);
      return line(`${name(news.by) || 'Someone'} asked for changes on ${n}${text ? `: \u201c${text}\u201d` : ''}`, number);
    }
    case 'conflicts': {
      const base = str(news.base) || 'its base';
      const files = Array.isArray(news.files) ? news.files.map((f) => str(f)) : [];
      if (files.length === 0) return line(`${n} conflicts with ${base}, so GitHub cannot merge it`, number);
      return line(`${n} conflicts with ${base} ${files.length === 1 ? `in ${files[0]}` : `in ${files.length} files`}`, number);
    }
    case 'merged': {
      const by = name(news.by);
      return line(by ? `${by} merged ${n}, and the session ended` : `${n} merged, and the session ended`, number);
    }
    case 'closed':
      return line(`${n} was closed without merging. It is not watched any more.`, number);
    case 'asked':
      return line(
        `${n} used its ${str(news.rounds)} rounds of fixes. It stopped so it does not go round in circles, and asks ${youOrOwner(viewer)}.`,
        number,
      );
    case 'waiting':
      return line(`${str(news.machine) || machineName || 'Its machine'} is off, so the fix for ${n} waits until it is back.`, number);
    case 'stopped':
      return line(`${youOrOwner(viewer, true)} stopped watching ${n}.`, number);
    case 'again':
      return line(`${youOrOwner(viewer, true)} let it try ${str(news.rounds)} more on ${n}.`, number);
    default:
      return line(n, number);
  }
}
