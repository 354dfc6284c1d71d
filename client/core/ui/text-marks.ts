// Names and keys in a message that stand for something: "@<name>" of a mentioned person, bot or
// agent becomes a chip, a task key a button. Longer names are matched first, so "@Ann Lee" wins
// over "@Ann" where both are named.

export interface TextMark {
  kind: 'person' | 'task';
  /** The text as it stands in the message: "@Ann Lee", "DEV-12". */
  text: string;
  /** A tip (a task's title). */
  title?: string;
  open?: () => void;
}

export type TextPiece = string | { mark: TextMark; text: string };

const escape = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** A matcher for a set of marks; null when there is nothing to mark. */
export function markMatcher(marks: readonly TextMark[]): ((text: string) => TextPiece[]) | null {
  if (!marks.length) return null;
  const byText = new Map<string, TextMark>();
  for (const m of marks) if (m.text && !byText.has(m.text)) byText.set(m.text, m);
  const ordered = [...byText.keys()].sort((a, b) => b.length - a.length);
  // Names end where a word ends; keys stand as whole words.
  const pattern = new RegExp(`(?<![\\p{L}\\p{N}_])(?:${ordered.map(escape).join('|')})(?![\\p{L}\\p{N}_])`, 'gu');
  return (text) => {
    const out: TextPiece[] = [];
    let last = 0;
    for (const found of text.matchAll(pattern)) {
      const at = found.index ?? 0;
      const mark = byText.get(found[0]);
      if (!mark) continue;
      if (at > last) out.push(text.slice(last, at));
      out.push({ mark, text: found[0] });
      last = at + found[0].length;
    }
    if (last < text.length) out.push(text.slice(last));
    return out;
  };
}
