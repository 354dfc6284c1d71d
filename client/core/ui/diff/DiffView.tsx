// The diff library, drawn with the shared highlighter. Loaded only through ./index.tsx, so pages
// that never show a diff never pay for it or for the highlighter.
import { useMemo } from 'react';
import { PatchDiff } from '@pierre/diffs/react';
import type { DiffNote, FileDiffProps } from './types.ts';

export function FileDiffView({ patch, layout, dark, notes = [], onLineNumber, onRange }: FileDiffProps) {
  const byKey = useMemo(() => new Map(notes.map((n) => [n.key, n])), [notes]);
  const annotations = useMemo(() => notes.map((n) => ({ side: 'additions' as const, lineNumber: n.line, metadata: n.key })), [notes]);
  const options = useMemo(
    () => ({
      diffStyle: layout,
      themeType: dark ? ('dark' as const) : ('light' as const),
      disableFileHeader: true,
      lineHoverHighlight: 'number' as const,
      enableLineSelection: !!onRange,
      onLineNumberClick: (p: { lineNumber: number; annotationSide?: string }) => {
        if (p.annotationSide === 'additions') onLineNumber?.(p.lineNumber);
      },
      onLineSelectionEnd: (r: { start: number; end: number; side?: string; endSide?: string } | null) => {
        if (!r || r.start === r.end) return;
        if ((r.side ?? 'additions') !== 'additions' || (r.endSide ?? r.side ?? 'additions') !== 'additions') return;
        onRange?.(Math.min(r.start, r.end), Math.max(r.start, r.end));
      },
    }),
    [layout, dark, onLineNumber, onRange],
  );
  return (
    <PatchDiff<string>
      patch={patch}
      options={options}
      lineAnnotations={annotations}
      renderAnnotation={(a) => byKey.get(a.metadata as string)?.node ?? null}
    />
  );
}

export type { DiffNote };
