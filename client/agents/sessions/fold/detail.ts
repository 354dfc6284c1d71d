// Step details: what unfolds below a steps block row.
import { fileText, foundFiles, textLines, type SearchFile } from './search.ts';
import { stepTarget } from './steps.ts';
import type { FileDiff, Step } from './types.ts';

export const DETAIL_MAX_LINES = 400;
export const MASK = '********';

export type StepDetail =
  | { kind: 'diffs'; diffs: FileDiff[]; headed: boolean }
  | { kind: 'command'; command: string; lines: string[] }
  | { kind: 'search'; files: SearchFile[]; words: string }
  | { kind: 'code'; heading: string | null; firstLine: number; lines: string[] };

/** Whether a row toggles a detail: it has output or diffs. */
export const hasDetail = (step: Step): boolean => (step.output !== null && step.output !== '') || step.diffs.length > 0;

/** Splits a line so each run of eight asterisks can be drawn as a masked value. */
export function maskedPieces(line: string): { text: string; masked: boolean }[] {
  return line.split(/(\*{8})/).filter((p) => p !== '').map((text) => ({ text, masked: text === MASK }));
}

export function stepDetail(step: Step): StepDetail | null {
  if (step.kind === 'edit' && step.diffs.length > 0) return { kind: 'diffs', diffs: step.diffs, headed: step.diffs.length > 1 };
  const output = step.output ?? '';
  if (step.kind === 'execute' || step.title.includes('run_with_secrets')) {
    return { kind: 'command', command: `$ ${stepTarget(step).text}`, lines: textLines(output).slice(0, DETAIL_MAX_LINES) };
  }
  if (step.kind === 'search' && output) {
    const files = foundFiles(output);
    if (files) return { kind: 'search', files, words: searchedWords(stepTarget(step).text) };
  }
  if (!output) return step.diffs.length > 0 ? { kind: 'diffs', diffs: step.diffs, headed: step.diffs.length > 1 } : null;
  const file = fileText(output);
  const lines = textLines(file.text).slice(0, DETAIL_MAX_LINES);
  const firstLine = step.locations[0]?.line ?? 1;
  let heading: string | null = null;
  if (file.name) {
    const last = firstLine + lines.length - 1;
    heading = lines.length <= 1 ? `${file.name}, line ${firstLine}` : `${file.name}, lines ${firstLine} to ${last}`;
  }
  return { kind: 'code', heading, firstLine, lines };
}

/** The searched words of a search target, without their quotes. */
export function searchedWords(target: string): string {
  const quoted = /^["'\u201c](.*)["'\u201d]$/.exec(target.trim());
  return quoted ? quoted[1] : target.trim();
}

/** Splits a line at every case-insensitive match of the searched words, for marking. */
export function markWords(line: string, words: string): { text: string; mark: boolean }[] {
  if (words === '') return [{ text: line, mark: false }];
  const out: { text: string; mark: boolean }[] = [];
  const lower = line.toLowerCase();
  const needle = words.toLowerCase();
  let from = 0;
  for (let at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, at + needle.length)) {
    if (at > from) out.push({ text: line.slice(from, at), mark: false });
    out.push({ text: line.slice(at, at + needle.length), mark: true });
    from = at + needle.length;
  }
  if (from < line.length) out.push({ text: line.slice(from), mark: false });
  return out;
}
