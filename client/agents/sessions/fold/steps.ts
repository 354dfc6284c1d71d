// How a step reads in a steps block: its verb and icon, its target, and its outcome.
import { isSecretsCommand } from './fold.ts';
import { changeCountText, diffCounts } from './line-diff.ts';
import { fileText, foundFiles, searchSummary, textLines } from './search.ts';
import type { Ask, Step } from './types.ts';
import { youOrOwner, yourOrTheir, type Viewer } from './who.ts';
import { counted } from '../../../core/format/index.ts';

const VERBS: Record<string, { verb: string; icon: string }> = {
  execute: { verb: 'Run', icon: 'term' },
  edit: { verb: 'Edit', icon: 'pencil' },
  read: { verb: 'Read', icon: 'file' },
  search: { verb: 'Find', icon: 'search' },
  delete: { verb: 'Delete', icon: 'trash' },
  move: { verb: 'Move', icon: 'arrow' },
  fetch: { verb: 'Fetch', icon: 'globe' },
  tab_open: { verb: 'Open', icon: 'globe' },
  tab_read: { verb: 'Read', icon: 'eye' },
  tab_click: { verb: 'Click', icon: 'cursor' },
  tab_type: { verb: 'Type', icon: 'pencil' },
  tab_picture: { verb: 'Keep', icon: 'image' },
};

export function stepVerb(step: Pick<Step, 'kind' | 'title'>): string {
  if (isSecretsCommand(step.title)) return 'Run';
  return VERBS[step.kind]?.verb ?? 'Use';
}

/** Icon name: term, key, pencil, file, search, trash, arrow, globe, eye, cursor, image or zap. */
export function stepIcon(step: Pick<Step, 'kind' | 'title'>): string {
  if (isSecretsCommand(step.title)) return 'key';
  return VERBS[step.kind]?.icon ?? 'zap';
}

export const isBrowserStep = (step: Pick<Step, 'kind'>): boolean => step.kind.startsWith('tab_');
export const isThinking = (step: Pick<Step, 'kind'>): boolean => step.kind === 'think';

function locationText(location: { path: string; line: number | null }): string {
  const path = location.path.replace(/^file:\/\//, '');
  return location.line !== null ? `${path}:${location.line}` : path;
}

export interface StepTarget {
  text: string;
  /** For searches: "in <place>" or "in the repository". */
  place: string | null;
}

const FILE_KINDS = new Set(['read', 'edit', 'delete', 'move']);
const QUOTED_IN = /^(["'\u201c])(.+?)["'\u201d] in (.+)$/;
const QUOTED = /^(["'\u201c])(.+?)["'\u201d]$/;

function plainTarget(step: Step): string {
  if (FILE_KINDS.has(step.kind) && step.locations.length > 0) return locationText(step.locations[0]);
  if (step.target) return step.target;
  if (step.diffs.length > 0 && step.diffs[0].path) return step.diffs[0].path;
  if (step.locations.length > 0) return locationText(step.locations[0]);
  const title = step.title.replace(/`/g, '');
  const verb = stepVerb(step);
  return title.toLowerCase().startsWith(`${verb.toLowerCase()} `) ? title.slice(verb.length + 1) : title;
}

export function stepTarget(step: Step): StepTarget {
  const text = plainTarget(step);
  if (step.kind === 'search') {
    const quotedIn = QUOTED_IN.exec(text);
    if (quotedIn) return { text: text.slice(0, text.length - quotedIn[3].length - 4), place: `in ${quotedIn[3]}` };
    if (QUOTED.test(text)) return { text, place: 'in the repository' };
  }
  return { text, place: null };
}

export const allows = (ask: Ask): boolean => {
  const option = ask.options.find((o) => o.id === ask.answer);
  return option !== undefined && option.kind.startsWith('allow');
};

export interface StepOutcome {
  text: string;
  /** Red text. */
  fail: boolean;
  /** A spinner goes before the text. */
  spinner: boolean;
  /** The step waits on an open ask: the text is "Asks <you or owner>". */
  asking: boolean;
}

const SHORT_OUTPUT = 24;

function oneShortLine(output: string | null): string | null {
  if (output === null) return null;
  const text = output.replace(/\r?\n$/, '');
  return text !== '' && !/[\r\n]/.test(text) && text.length <= SHORT_OUTPUT ? text : null;
}

function plainOutcome(step: Step): Omit<StepOutcome, 'asking'> {
  if (step.status === 'failed') {
    return { text: step.exitCode !== null ? `failed, exit ${step.exitCode}` : 'failed', fail: true, spinner: false };
  }
  if (step.status !== 'completed') return { text: 'running', fail: false, spinner: true };
  const done = (text: string, fail = false) => ({ text, fail, spinner: false });
  if ((step.kind === 'execute' || isSecretsCommand(step.title)) && step.exitCode !== null) {
    const short = step.exitCode === 0 ? oneShortLine(step.output) : null;
    return short !== null ? done(short) : done(`exit ${step.exitCode}`, step.exitCode !== 0);
  }
  if (step.kind === 'tab_open') return done('your browser');
  if (step.kind === 'tab_picture') return done('kept');
  if (isBrowserStep(step)) return done(oneShortLine(step.output) ?? 'done');
  if (step.kind === 'edit' && step.diffs.length > 0) {
    let added = 0;
    let removed = 0;
    for (const diff of step.diffs) {
      const counts = diffCounts(diff);
      added += counts.added;
      removed += counts.removed;
    }
    return done(changeCountText(added, removed));
  }
  if (step.kind === 'read' && step.output !== null) return done(counted(textLines(fileText(step.output).text).length, 'line'));
  if (step.kind === 'search' && step.output !== null) {
    const files = foundFiles(step.output);
    if (files) return done(counted(files.length, 'file'));
    return done(searchSummary(step.output) ?? 'done');
  }
  return done('done');
}

export function stepOutcome(step: Step, viewer: Viewer): StepOutcome {
  const ask = step.ask;
  if (ask && ask.answer === undefined) {
    return { text: `Asks ${youOrOwner(viewer)}`, fail: false, spinner: false, asking: true };
  }
  const plain = plainOutcome(step);
  if (!ask) return { ...plain, asking: false };
  const allowed = allows(ask);
  const said = ask.answer === null ? 'Not answered' : allowed ? `${youOrOwner(viewer, true)} allowed it` : `${youOrOwner(viewer, true)} said no`;
  if (!allowed && step.status !== 'completed') return { text: `${said}, not run`, fail: false, spinner: false, asking: false };
  return { ...plain, text: `${said} \u00b7 ${plain.text}`, asking: false };
}

const TIMES = ['once', 'twice'];

/** The header of an item's first steps block: "<N> step(s) so far", asks, browser use, secrets. */
export function stepsHeader(steps: readonly Step[], viewer: Viewer, live: boolean): string[] {
  const shown = steps.filter((s) => !isThinking(s));
  const parts = [`${counted(shown.length, 'step')}${live ? ' so far' : ''}`];
  const asks = shown.filter((s) => s.ask).length;
  if (asks > 0) parts.push(`asked ${youOrOwner(viewer)} ${TIMES[asks - 1] ?? `${asks} times`}`);
  const browser = shown.filter(isBrowserStep).length;
  if (browser > 0) parts.push(`${browser} in ${yourOrTheir(viewer)} browser`);
  if (shown.some((s) => isSecretsCommand(s.title))) parts.push('secrets in use');
  return parts;
}
