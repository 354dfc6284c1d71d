// The description is Markdown in a plain text box. These rules say when "/" opens the Blocks list
// and "@" the mention list at the caret, what each block writes, and how inserted words land.

export interface Trigger {
  kind: 'blocks' | 'mention';
  /** Where the "/" or "@" stands. */
  start: number;
  /** What is typed after it, up to the caret. */
  word: string;
}

const LIST_LINE = /^\s*([-*+]|\d+[.)])\s/;
const FENCE = /^\s*(```|~~~)/;

function inCodeBlock(text: string, lineStart: number): boolean {
  let open = false;
  for (const line of text.slice(0, lineStart).split('\n')) if (FENCE.test(line)) open = !open;
  return open;
}

/** The Blocks or mention trigger the caret stands in, or null. */
export function triggerAt(text: string, caret: number): Trigger | null {
  const lineStart = text.lastIndexOf('\n', caret - 1) + 1;
  const line = text.slice(lineStart, caret);
  if (inCodeBlock(text, lineStart)) return null;
  const slash = /^\/(\S{0,30})$/.exec(line);
  if (slash) {
    const prevEnd = lineStart - 1;
    const prevStart = text.lastIndexOf('\n', prevEnd - 1) + 1;
    const previous = prevEnd > 0 ? text.slice(prevStart, prevEnd) : '';
    if (!LIST_LINE.test(previous)) return { kind: 'blocks', start: lineStart, word: slash[1] };
  }
  const mention = /(^|\s)@([^\s@]{0,30})$/.exec(line);
  if (mention) return { kind: 'mention', start: caret - mention[2].length - 1, word: mention[2] };
  return null;
}

export type BlockId = 'heading' | 'list' | 'checklist' | 'code' | 'quote' | 'picture' | 'reference' | 'task' | 'mention' | 'checklist-agent';

export interface BlockEntry {
  id: BlockId;
  section: 'Text' | 'Add' | 'Your agent';
  label: string;
  hint: string;
}

export const BLOCKS: readonly BlockEntry[] = [
  { id: 'heading', section: 'Text', label: 'Heading', hint: '#' },
  { id: 'list', section: 'Text', label: 'List', hint: '-' },
  { id: 'checklist', section: 'Text', label: 'Checklist', hint: '[ ]' },
  { id: 'code', section: 'Text', label: 'Code block', hint: '```' },
  { id: 'quote', section: 'Text', label: 'Quote', hint: '>' },
  { id: 'picture', section: 'Add', label: 'Picture or file', hint: 'or paste one' },
  { id: 'reference', section: 'Add', label: 'A reference from the Canvas', hint: '' },
  { id: 'task', section: 'Add', label: 'Link a task', hint: '' },
  { id: 'mention', section: 'Add', label: 'Mention someone', hint: '@' },
  { id: 'checklist-agent', section: 'Your agent', label: 'Write a checklist', hint: '' },
];

/** The entries matching the typed word; the agent's only when it is ready. */
export function blockEntries(word: string, agentReady: boolean, projectKey: string): BlockEntry[] {
  const w = word.toLowerCase();
  return BLOCKS.filter((b) => (b.id !== 'checklist-agent' || agentReady) && (w === '' || b.label.toLowerCase().split(/\s+/).some((part) => part.startsWith(w)) || b.label.toLowerCase().startsWith(w))).map((b) =>
    b.id === 'task' ? { ...b, hint: `${projectKey}-` } : b,
  );
}

/** What a text block writes in place of "/word", and where the caret goes in it. */
export const BLOCK_TEXT: Partial<Record<BlockId, { text: string; caret: number }>> = {
  heading: { text: '### ', caret: 4 },
  list: { text: '- ', caret: 2 },
  checklist: { text: '- [ ] ', caret: 6 },
  code: { text: '```\n\n```', caret: 4 },
  quote: { text: '> ', caret: 2 },
  mention: { text: '@', caret: 1 },
};

/** Replaces text[start, end) with `insert`; answers the text and the caret after it (or at `caretIn`). */
export function replaceRange(text: string, start: number, end: number, insert: string, caretIn: number = insert.length): { text: string; caret: number } {
  return { text: text.slice(0, start) + insert + text.slice(end), caret: start + caretIn };
}

export const MENTION_LIMIT = 8;

/** Up to eight members whose name has a word starting with what is typed. */
export function mentionMatches<P extends { display_name: string }>(people: readonly P[], word: string): P[] {
  const w = word.toLowerCase();
  return people
    .filter((p) => w === '' || p.display_name.toLowerCase().split(/\s+/).some((part) => part.startsWith(w)) || p.display_name.toLowerCase().startsWith(w))
    .slice(0, MENTION_LIMIT);
}

/** Tasks whose key or title matches what is typed after "/" for "Link a task". */
export function taskMatches<T extends { key: string; title: string }>(tasks: readonly T[], typed: string, limit = 8): T[] {
  const w = typed.trim().toLowerCase();
  return tasks.filter((t) => w === '' || t.key.toLowerCase().startsWith(w) || t.title.toLowerCase().includes(w)).slice(0, limit);
}
