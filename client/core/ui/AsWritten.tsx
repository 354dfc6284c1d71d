// A text shown as written, where Markdown was refused or failed. A very long one shows its start
// until asked for the rest: laying out tens of thousands of characters at once stalls the page.
import { useState } from 'react';

export const AS_WRITTEN_START = 4000;

const style = { whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' } as const;

export function AsWritten({ text, className, whole = false }: { text: string; className?: string; whole?: boolean }) {
  const [open, setOpen] = useState(whole);
  const cut = !open && text.length > AS_WRITTEN_START;
  return (
    <div className={className ? `md-plain ${className}` : 'md-plain'} style={style}>
      {cut ? `${text.slice(0, AS_WRITTEN_START)}…` : text}
      {cut && (
        <div style={{ marginTop: 8 }}>
          <button type="button" className="btn sm" onClick={() => setOpen(true)}>
            Show all of it
          </button>
        </div>
      )}
    </div>
  );
}
