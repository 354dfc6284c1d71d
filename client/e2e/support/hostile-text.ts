// Texts that cost a Markdown parser dearly, shared by the browser tests and the hostile-text bench.

/** `piece` repeated and cut to exactly `length` characters. */
export const times = (piece: string, length: number) => piece.repeat(Math.ceil(length / piece.length)).slice(0, length);

/** Name and text of each hostile text. */
export const HOSTILE_TEXTS: [string, string][] = [
  ['2,500 block quote marks', times('>', 2500)],
  ['"*[_" to 64,000 characters', times('*[_', 64_000)],
  ['"**_" to 64,000 characters', times('**_', 64_000)],
  ['"*a" to 64,000 characters', times('*a', 64_000)],
  ['a list nested 1,000 deep', times('- ', 2000) + 'deepest'],
];
