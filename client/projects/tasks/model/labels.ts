// Label colours and the label picker's order and rules.
import type { Label } from './task.ts';

export const LABEL_COLOURS = ['#5FC98C', '#4FBDB5', '#6FA8F0', '#9B86F0', '#F085B4', '#E8744B', '#F2A94B', '#A9AEBC'] as const;
export const LABEL_NAME_MAX = 30;

/** The colour a new label starts with: the one at (number of labels) modulo 8. */
export function nextLabelColour(labelCount: number): string {
  return LABEL_COLOURS[((labelCount % 8) + 8) % 8];
}

const fold = (name: string): string => name.trim().toLowerCase();

/** Labels whose name holds the typed text, case aside. */
export function matchLabels(labels: readonly Label[], typed: string): Label[] {
  const q = fold(typed);
  return q ? labels.filter((l) => l.name.toLowerCase().includes(q)) : [...labels];
}

/** A typed name may be made into a label when it is not blank and no label has it, case aside. */
export function canMakeLabel(labels: readonly Label[], typed: string): boolean {
  const q = fold(typed);
  return q.length > 0 && !labels.some((l) => fold(l.name) === q);
}

/** The picker's order: labels on the task first, then by tasks using them (most first), then by name. */
export function orderLabels(labels: readonly Label[], chosen: ReadonlySet<string>, uses: (label: Label) => number): Label[] {
  return [...labels].sort((a, b) => {
    const on = Number(chosen.has(b.id)) - Number(chosen.has(a.id));
    if (on) return on;
    const used = uses(b) - uses(a);
    if (used) return used;
    return a.name.localeCompare(b.name);
  });
}

/** "1 task" / "<n> tasks" */
export function taskCount(n: number): string {
  return n === 1 ? '1 task' : `${n} tasks`;
}

/** How many of the tasks carry each label, by label id. */
export function labelUses(tasks: readonly { labels: readonly Pick<Label, 'id'>[] }[]): Map<string, number> {
  const uses = new Map<string, number>();
  for (const t of tasks) for (const l of t.labels) uses.set(l.id, (uses.get(l.id) ?? 0) + 1);
  return uses;
}
