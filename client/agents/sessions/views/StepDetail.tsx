// What unfolds below a step row: a diff, a command and its output, search hits, or numbered text.
import { maskedPieces, markWords, stepDetail, textLines, type FileDiff, type Step } from '../fold/index.ts';

function Masked({ line }: { line: string }) {
  return (
    <>
      {maskedPieces(line).map((p, i) =>
        p.masked ? (
          <span key={i} className="masked" aria-label="hidden value">
            ••••••••
          </span>
        ) : (
          <span key={i}>{p.text}</span>
        ),
      )}
    </>
  );
}

/** A plain line diff: the common head and tail as context, the middle as removed and added. */
function diffRows(diff: FileDiff): { sign: ' ' | '-' | '+'; text: string }[] {
  const a = textLines(diff.old_text ?? '').slice(0, 3000);
  const b = textLines(diff.new_text ?? '').slice(0, 3000);
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) head++;
  let tail = 0;
  while (tail < a.length - head && tail < b.length - head && a[a.length - 1 - tail] === b[b.length - 1 - tail]) tail++;
  const rows: { sign: ' ' | '-' | '+'; text: string }[] = [];
  for (const text of a.slice(Math.max(0, head - 3), head)) rows.push({ sign: ' ', text });
  for (const text of a.slice(head, a.length - tail)) rows.push({ sign: '-', text });
  for (const text of b.slice(head, b.length - tail)) rows.push({ sign: '+', text });
  for (const text of b.slice(b.length - tail, Math.min(b.length, b.length - tail + 3))) rows.push({ sign: ' ', text });
  return rows.slice(0, 400);
}

function DiffView({ diff, headed }: { diff: FileDiff; headed: boolean }) {
  return (
    <div className="sd-diff">
      {headed && <div className="sd-head">{diff.path}</div>}
      <pre className="sd-code">
        {diffRows(diff).map((row, i) => (
          <div key={i} className={row.sign === '-' ? 'del' : row.sign === '+' ? 'add' : ''}>
            <span className="sd-sign">{row.sign}</span>
            <Masked line={row.text} />
          </div>
        ))}
      </pre>
    </div>
  );
}

export function StepDetailView({ step }: { step: Step }) {
  const detail = stepDetail(step);
  if (!detail) return null;
  switch (detail.kind) {
    case 'diffs':
      return (
        <div className="sd">
          {detail.diffs.map((d, i) => (
            <DiffView key={i} diff={d} headed={detail.headed} />
          ))}
        </div>
      );
    case 'command':
      return (
        <div className="sd">
          <pre className="sd-code term">
            <div className="sd-cmd">{detail.command}</div>
            {detail.lines.map((line, i) => (
              <div key={i}>
                <Masked line={line} />
              </div>
            ))}
          </pre>
        </div>
      );
    case 'search':
      return (
        <div className="sd">
          {detail.files.map((file) => (
            <div key={file.path} className="sd-file">
              <div className="sd-head">{file.path}</div>
              <pre className="sd-code">
                {file.lines.map((l, i) => (
                  <div key={i}>
                    <span className="sd-num">{l.line}</span>
                    {markWords(l.text, detail.words).map((p, j) => (p.mark ? <mark key={j}>{p.text}</mark> : <span key={j}>{p.text}</span>))}
                  </div>
                ))}
              </pre>
            </div>
          ))}
        </div>
      );
    case 'code':
      return (
        <div className="sd">
          {detail.heading && <div className="sd-head">{detail.heading}</div>}
          <pre className="sd-code">
            {detail.lines.map((line, i) => (
              <div key={i}>
                <span className="sd-num">{detail.firstLine + i}</span>
                <Masked line={line} />
              </div>
            ))}
          </pre>
        </div>
      );
  }
}
