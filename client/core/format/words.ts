// Counted words: a word marked "(s)" or "(es)" takes its ending whenever the count is not exactly 1.

/** The word in the form for `n`: plural(1, "step") is "step", plural(2, "step") is "steps". */
export function plural(n: number, word: string, ending: 's' | 'es' = 's'): string {
  return n === 1 ? word : word + ending;
}

/** The count and the word: counted(2, "step") is "2 steps". */
export function counted(n: number, word: string, ending: 's' | 'es' = 's'): string {
  return `${n} ${plural(n, word, ending)}`;
}
