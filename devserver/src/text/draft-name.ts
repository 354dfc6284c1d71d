// The name a draft project starts with, before its talk suggests a better one.

/** A short name from the idea: its first few words that say something. */
export function nameFromIdea(idea: string): string {
  const skip = new Set(['a', 'an', 'the', 'i', 'we', 'want', 'would', 'like', 'to', 'build', 'make', 'write', 'need', 'let', 'us', 'lets', "let's", 'something', 'some', 'kind', 'of', 'small', 'simple', 'new', 'little']);
  const words = idea.replace(/[^\p{L}\p{N}\s'-]+/gu, ' ').split(/\s+/).filter(Boolean);
  let start = 0;
  while (start < words.length - 1 && skip.has(words[start].toLowerCase())) start++;
  // The name ends where the idea goes on to say who it is for or what it does.
  const ends = new Set(['for', 'to', 'that', 'which', 'who', 'so', 'with', 'and', 'where', 'when', 'in', 'on', 'of', 'by', 'from']);
  const kept: string[] = [];
  for (const word of words.slice(start)) {
    if (kept.length === 3 || (kept.length > 0 && ends.has(word.toLowerCase()))) break;
    kept.push(word);
  }
  const picked = kept.join(' ');
  const name = picked ? picked[0].toUpperCase() + picked.slice(1) : 'New project';
  return name.slice(0, 80);
}
