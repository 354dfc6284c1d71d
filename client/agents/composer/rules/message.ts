// What the composer and the new-session page send: message texts, prompts, renames, model and
// effort choices, and the context meter.
import { attachedTexts, wireAttachments, type ComposerAttachment } from './attachments.ts';
import type { SessionPrompt } from '../../../core/api/sessions.ts';

/** The composer's message: the trimmed box text, then the texts of task and thread attachments. */
export function composerPrompt(text: string, attachments: readonly ComposerAttachment[]): SessionPrompt {
  const body = [text.trim(), ...attachedTexts(attachments)].filter((p) => p !== '').join('\n\n');
  return { text: body, attachments: wireAttachments(attachments) };
}

export const PLAN_FIRST_TEXT = 'Before you change any file, write a short plan of what you will do and wait for me to say go.';
export const DRAFT_PR_TEXT =
  'When the work is done and the tests pass, commit it, push the branch and open a draft pull request that says what changed.';
export const READ_ATTACHED = 'Read what is attached.';

export interface NewSessionPromptInput {
  box: string;
  task: { key: string; title: string; description?: string | null } | null;
  attachments: readonly ComposerAttachment[];
  planFirst: boolean;
  draftPr: boolean;
}

/** The first prompt of a session started from the new-session page. */
export function newSessionPrompt(input: NewSessionPromptInput): string {
  let request = input.box.trim();
  if (request === '' && input.task) {
    const description = input.task.description?.trim() ?? '';
    request = `Dore on ${input.task.key}: ${input.task.title}${description ? `\n\n${description}` : ''}`;
  }
  if (request === '' && input.attachments.length > 0) request = READ_ATTACHED;
  const closing = [input.planFirst ? PLAN_FIRST_TEXT : '', input.draftPr ? DRAFT_PR_TEXT : ''].filter((t) => t !== '').join(' ');
  return [request, ...attachedTexts(input.attachments), closing].filter((p) => p !== '').join('\n\n');
}

export const TITLE_MAX = 80;

/** The new name from the rename box: blanks collapsed, trimmed; null when nothing is to be sent. */
export function renameTitle(typed: string, current: string): string | null {
  const title = typed.replace(/\s+/g, ' ').trim().slice(0, TITLE_MAX).trim();
  return title === '' || title === current ? null : title;
}

interface Choices {
  /** The agent's current default. */
  current?: string | null;
}

/** Picking the agent's current default clears the choice, so nothing is sent. */
export function pickChoice(agent: Choices, picked: string | null): string | null {
  if (picked === null || picked === '' || picked === agent.current) return null;
  return picked;
}

/** `model` and `effort` of the start request, each left out when not chosen. */
export function agentChoices(model: string | null, effort: string | null): { model?: string; effort?: string } {
  const out: { model?: string; effort?: string } = {};
  if (model) out.model = model;
  if (effort) out.effort = effort;
  return out;
}

/** A choice's name on its pill, without a trailing part in parentheses. */
export function pillName(name: string): string {
  return name.replace(/\s*\([^()]*\)\s*$/, '');
}

/** Whether an extra option is searched as a "level" (effort, thinking, reasoning) or a "choice". */
export function optionNoun(option: { id: string; name: string }): 'level' | 'choice' {
  return /effort|thinking|reason/i.test(`${option.id} ${option.name}`) ? 'level' : 'choice';
}

export function noMatchText(noun: 'model' | 'mode' | 'level' | 'choice', query: string): string {
  return `No ${noun} matches \u201c${query.trim()}\u201d`;
}

/** "<agent> lists its models after its first session on <machine>." */
export function noChoicesText(agent: string, what: 'model' | 'effort', machine: string): string {
  return `${agent} lists its ${what}s after its first session on ${machine}.`;
}

/** Share of the context in use, a whole percent of at most 100; null when nothing is known. */
export function contextPercent(settings: { usage: { used: number; size: number } | null; share: number | null }): number | null {
  if (settings.usage && settings.usage.size > 0) return Math.min(100, Math.round((settings.usage.used / settings.usage.size) * 100));
  if (settings.share !== null) return Math.min(100, Math.round(settings.share));
  return null;
}

/** A million or more as millions with one decimal and "M", a thousand or more as whole thousands and "k". */
export function tokenCount(n: number): string {
  if (n >= 1_000_000) return `${(n / 1_000_000).toFixed(1)}M`;
  if (n >= 1000) return `${Math.floor(n / 1000)}k`;
  return String(n);
}

export interface ContextMeter {
  percent: number;
  tip: string;
  warn: boolean;
  tokens: string | null;
  /** "Nearly full." stands out in front of the rest when the context is nearly full. */
  note: { strong: string; text: string };
}

export function contextMeter(settings: { usage: { used: number; size: number } | null; share: number | null }): ContextMeter | null {
  const percent = contextPercent(settings);
  if (percent === null) return null;
  const warn = percent > 80;
  return {
    percent,
    tip: `Context, ${percent}% used`,
    warn,
    tokens: settings.usage && settings.usage.size > 0 ? `${tokenCount(settings.usage.used)} of ${tokenCount(settings.usage.size)} tokens` : null,
    note: warn
      ? { strong: 'Nearly full.', text: ' Shorten the conversation or start a new session.' }
      : { strong: '', text: "What the agent is holding in mind: this conversation, the files it read and the project's record." },
  };
}
