// Text from a report with each masked value drawn as a "masked" mark.
import { maskedParts } from '../model/words.ts';

export function Masked({ text }: { text: string }) {
  return (
    <>
      {maskedParts(text).map((part, i) =>
        part.masked ? (
          <span key={i} className="bug-mask" title="This value was masked before the report left the browser">
            masked
          </span>
        ) : (
          <span key={i}>{part.text}</span>
        ),
      )}
    </>
  );
}
