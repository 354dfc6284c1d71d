// What the scripted agent hands over at the end of a turn: a report draft built from the branch's
// real diff stats, and the asks a prompt calls for (a decision to keep, a memory line, locked secrets).
import type { BranchChanges } from './git.ts';

export interface RanCheck {
  command: string;
  code: number;
}

export interface ReportDraft {
  [field: string]: unknown;
  type: 'report_draft';
  title: string;
  summary: string;
  changelog: { kind: 'added' | 'changed' | 'fixed'; text: string } | null;
  checks: { command: string; result: string; passed: boolean }[];
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** The changelog kind a request reads as: fixing, adding, else changing. */
export function changelogKind(asked: string): 'added' | 'changed' | 'fixed' {
  if (/\b(fix|fixes|fixed|bug|broken|crash)\b/i.test(asked)) return 'fixed';
  if (/\b(add|adds|added|new|introduce)\b/i.test(asked)) return 'added';
  return 'changed';
}

/** A draft for the branch as git sees it; null when nothing changed on it. */
export function draftReport(title: string, asked: string, changes: BranchChanges, checks: RanCheck[]): ReportDraft | null {
  if (changes.files.length === 0) return null;
  const added = changes.files.reduce((n, f) => n + f.added, 0);
  const removed = changes.files.reduce((n, f) => n + f.removed, 0);
  const rows = changes.files.map((f) => `- \`${f.path}\`: +${f.added} −${f.removed}`);
  const summary = [
    `${asked || title}. ${plural(changes.files.length, 'file', 'files')} changed on the branch, +${added} −${removed}.`,
    '',
    '## What changed',
    '',
    ...rows,
  ].join('\n');
  const line = (asked || title).replace(/\s+/g, ' ').trim();
  return {
    type: 'report_draft',
    title,
    summary,
    changelog: line ? { kind: changelogKind(asked), text: line.length > 200 ? `${line.slice(0, 199)}…` : line } : null,
    checks: checks.map((c) => ({ command: c.command, result: c.code === 0 ? 'passed' : `failed with exit code ${c.code}`, passed: c.code === 0 })),
  };
}

/** The asks a prompt calls for, in the order the agent raises them; `tag` keeps card ids apart. */
export function asksFor(asked: string, tag = '1'): ({ type: string } & Record<string, unknown>)[] {
  const out: ({ type: string } & Record<string, unknown>)[] = [];
  if (/\bpropose tasks?\b|\bsplit (it|this|the work)\b/i.test(asked)) {
    out.push({
      type: 'coordinator',
      card: {
        kind: 'proposed',
        id: `proposed-${tag}`,
        tasks: [
          { title: 'Write down what done looks like', note: 'One paragraph in the task, so anyone can pick it up.' },
          { title: 'Make the change', note: '' },
          { title: 'Add a test that fails without it', note: '' },
        ],
        labels: [[], [], [{ name: 'tests', color: '#5FC98C' }]],
        because: null,
      },
    });
  }
  if (/\bdecisions?\b|\bdecide\b/i.test(asked)) {
    out.push({ type: 'proposed_decision', text: `We do it this way from now on: ${asked}` });
  }
  if (/\bremember\b|\bmemory\b/i.test(asked)) {
    out.push({ type: 'proposed_memory', text: `Worth knowing in this project: ${asked}` });
  }
  if (/\bsecrets?\b/i.test(asked)) {
    // Secrets named in the prompt are asked for by name, and the agent waits to run its check with them.
    const named = secretNames(asked);
    out.push(
      named.length
        ? { type: 'secrets_asked', environment: 'prod', names: named, every: false, command: `printenv ${named.join(' ')}`, note: 'I need these to run the deploy check.', ask_id: `secrets-${tag}` }
        : {
            type: 'secrets_asked',
            environment: 'prod',
            names: ['STRIPE_SECRET_KEY', 'DATABASE_URL'],
            every: false,
            command: 'npm run deploy',
            note: 'I need the Prod keys to run the deploy check.',
          },
    );
  }
  return out;
}

/** Secret names written in a prompt: capital words with an underscore, like STRIPE_KEY. */
export function secretNames(text: string): string[] {
  return [...new Set(text.match(/\b[A-Z][A-Z0-9]*_[A-Z0-9_]*\b/g) ?? [])].filter((n) => n.length <= 128).slice(0, 10);
}
