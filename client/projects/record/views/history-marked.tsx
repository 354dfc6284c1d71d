// Found words marked in a text.
import { markFound } from '../model/history-rules.ts';

/** Found words marked in a text. */
export function Marked({ text, terms }: { text: string; terms: readonly string[] }) {
  return (
    <>
      {markFound(text, terms).map((p, i) => (p.found ? <mark key={i}>{p.text}</mark> : <span key={i}>{p.text}</span>))}
    </>
  );
}
