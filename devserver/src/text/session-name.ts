// A session's name from the words that started it. A name is short, and it must never read as if it
// were cut off mid-thought: it is a whole first sentence, or the request up to where a clause ends,
// or, when neither fits, its first words with an ellipsis.

/** A whole first sentence up to this many words is the name as it stands. */
const SENTENCE_WORDS = 8;
/** Words kept when the request has to be cut. */
const CUT_WORDS = 6;
/** A clause shorter than this says too little to stand alone. */
const MIN_CLAUSE_WORDS = 3;
const MAX_CHARS = 80;

/** Words that open a clause of their own: the request before them is complete. */
const CLAUSE_OPENERS = new Set(['so', 'because', 'since', 'then', 'but', 'while', 'which', 'unless', 'until', 'otherwise']);
/** Two-word openers, checked before the single words. */
const CLAUSE_OPENER_PAIRS = new Set(['so that', 'in order', 'and then', 'and make', 'and also']);
/** Words a cut name must not end on: they promise more. */
const DANGLING = new Set([
  'a', 'an', 'the', 'and', 'or', 'nor', 'but', 'so', 'that', 'to', 'of', 'for', 'in', 'on', 'at', 'with', 'by',
  'from', 'into', 'onto', 'as', 'which', 'who', 'whose', 'when', 'where', 'while', 'because', 'if', 'then',
  'than', 'is', 'are', 'was', 'be', 'it', 'its', 'our', 'my', 'your', 'their', 'this', 'these', 'those', 'we',
  'i', 'you', 'they', 'also', 'not', 'no', 'all', 'each', 'every', 'about', 'after', 'before', 'until', 'via',
]);

const bare = (word: string) => word.toLowerCase().replace(/^[^\p{L}\p{N}]+|[^\p{L}\p{N}]+$/gu, '');
const trimEnd = (text: string) => text.replace(/[\s.,:;!?\-–—]+$/u, '');
const capitalise = (text: string) => (text ? text[0].toUpperCase() + text.slice(1) : text);

/** Drops words the name must not end on, keeping at least one word. */
function withoutDangling(words: string[]): string[] {
  const kept = [...words];
  while (kept.length > 1 && DANGLING.has(bare(kept[kept.length - 1]))) kept.pop();
  return kept;
}

/** The words before the last clause break within `limit` words, or null when none leaves enough. */
function clauseBefore(words: string[], limit: number): string[] | null {
  let best: number | null = null;
  for (let i = MIN_CLAUSE_WORDS; i <= Math.min(limit, words.length - 1); i++) {
    const previous = words[i - 1];
    const pair = `${bare(words[i])} ${bare(words[i + 1] ?? '')}`;
    const breaksAfter = /[,;:]$/.test(previous) || /^[-–—]+$/.test(words[i]);
    if (breaksAfter || CLAUSE_OPENERS.has(bare(words[i])) || CLAUSE_OPENER_PAIRS.has(pair)) best = i;
  }
  return best === null ? null : words.slice(0, best);
}

/** Keeps a name within the length limit, cutting at a word with an ellipsis when it must. */
function fitted(name: string): string {
  if (name.length <= MAX_CHARS) return name;
  const words = name.slice(0, MAX_CHARS - 1).split(' ');
  if (words.length > 1) words.pop();
  return `${trimEnd(withoutDangling(words).join(' '))}…`;
}

/**
 * Names a session from its request: the first paragraph (instructions follow after a blank line), its
 * first sentence when that is short, else the request up to a clause break, else its first words and "…".
 */
export function sessionName(request: string): string {
  const paragraph = (request.trim().split(/\n\s*\n/)[0] ?? '')
    .replace(/^\s*(?:#+|[-*>]|\d+[.)])\s+/, '')
    .replace(/\s+/g, ' ')
    .trim();
  if (!paragraph) return 'New session';
  const sentence = /^(.+?[.!?])(?:\s|$)/u.exec(paragraph)?.[1] ?? paragraph;
  const words = sentence.split(' ');
  // A question keeps its mark; a sentence without an end of its own must not end on a dangling word.
  const whole = /\?$/.test(sentence) ? sentence : trimEnd(sentence);
  const complete = /[.!?]$/.test(sentence) || !DANGLING.has(bare(words[words.length - 1]));
  if (words.length <= SENTENCE_WORDS && whole && complete) return capitalise(fitted(whole));
  const clause = clauseBefore(words, SENTENCE_WORDS);
  if (clause) return capitalise(fitted(trimEnd(clause.join(' '))));
  return capitalise(fitted(`${trimEnd(withoutDangling(words.slice(0, CUT_WORDS)).join(' '))}…`));
}
