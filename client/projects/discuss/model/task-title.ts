// The title a task made from a thread starts with.

const MAX = 120;
const MIN_CUT = 60;

export function taskTitleFrom(source: string): string {
  const clean = source
    .replace(/(^|\s)@(?=\S)/g, '$1')
    .replace(/\s+/g, ' ')
    .trim();
  const end = /[.!?](?=\s|$)/.exec(clean);
  const sentence = end ? clean.slice(0, end.index + 1) : clean;
  if (sentence.length <= MAX) return sentence;
  const blank = sentence.lastIndexOf(' ', MAX);
  const cut = blank >= MIN_CUT ? blank : MAX;
  return `${sentence.slice(0, cut).trimEnd()}…`;
}
