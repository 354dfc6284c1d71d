// One changed file: its header with the fold and Viewed, its diff with threads under their lines,
// threads whose lines are gone listed below, and the open comment box.
import { memo, useCallback, useMemo } from 'react';
import { ChevronDown, ChevronRight } from 'lucide-react';
import { FileDiff, type DiffNote } from '../../../core/ui/diff/index.tsx';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { anchorOf } from '../model/anchor.ts';
import { newSide, STATUS_LETTER, type ChangedFile } from '../model/patch.ts';
import { commentBoxHint, type Thread } from '../model/review.ts';
import type { ReviewEvents } from '../model/session.ts';
import { CommentBox } from './CommentBox.tsx';
import { ThreadView, type ThreadActions } from './ThreadView.tsx';

export interface OpenBox {
  path: string;
  start: number;
  line: number;
}

export interface FileSectionProps {
  index: number;
  file: ChangedFile;
  threads: Thread[];
  viewed: boolean;
  folded: boolean;
  layout: 'unified' | 'split';
  dark: boolean;
  mayAsk: boolean;
  agentName: string;
  drafts: ReviewEvents['drafts'];
  box: OpenBox | null;
  busy: boolean;
  actions: ThreadActions;
  onFold: (path: string) => void;
  onViewed: (path: string, viewed: boolean) => void;
  onBox: (box: OpenBox | null) => void;
  onComment: (box: OpenBox, body: string) => Promise<boolean>;
}

export const FileSection = memo(function FileSection(p: FileSectionProps) {
  const { file, threads, box } = p;
  const lines = useMemo(() => newSide(file), [file]);
  const placed = useMemo(() => threads.map((t) => ({ t, at: anchorOf(t.root, lines) })), [threads, lines]);
  const { onBox, onComment } = p;
  const path = file.path;
  const openAt = useCallback((line: number) => onBox({ path, start: line, line }), [onBox, path]);
  const openRange = useCallback((start: number, line: number) => onBox({ path, start, line }), [onBox, path]);

  const notes: DiffNote[] = [];
  for (const { t, at } of placed) {
    if (!at) continue;
    notes.push({
      key: t.root.id,
      line: at.line,
      node: <ThreadView thread={t} agentName={p.agentName} mayAsk={p.mayAsk} drafts={p.drafts} busy={p.busy} actions={p.actions} />,
    });
  }
  if (box) {
    notes.push({
      key: 'box',
      line: box.line,
      node: (
        <CommentBox
          hint={commentBoxHint(box.start, p.mayAsk, box.line)}
          label="Comment"
          busy={p.busy}
          onCancel={() => onBox(null)}
          onSend={(body) => onComment(box, body)}
        />
      ),
    });
  }
  const loose = placed.filter((x) => !x.at);

  return (
    <section className={`rv-file${p.viewed ? ' viewed' : ''}`} id={`rv-file-${p.index}`} aria-label={file.path}>
      <header className="rv-file-head">
        <button type="button" className="icon-btn" aria-label={p.folded ? 'Show the changes' : 'Hide the changes'} aria-expanded={!p.folded} onClick={() => p.onFold(file.path)}>
          {p.folded ? <ChevronRight size={14} aria-hidden /> : <ChevronDown size={14} aria-hidden />}
        </button>
        <span className={`rv-status s-${file.status}`}>{STATUS_LETTER[file.status]}</span>
        <span className="rv-path">{file.path}</span>
        <span className="add">+{file.added}</span>
        <span className="del">−{file.removed}</span>
        <label className="rv-viewed">
          <input type="checkbox" checked={p.viewed} onChange={(e) => p.onViewed(file.path, e.target.checked)} />
          Viewed
        </label>
      </header>
      {!p.folded && (
        <ErrorBoundary resetKey={file.patch} fallback={() => <p className="rv-note">This file’s changes could not be drawn.</p>}>
          <FileDiff patch={file.patch} layout={p.layout} dark={p.dark} notes={notes} onLineNumber={openAt} onRange={openRange} />
        </ErrorBoundary>
      )}
      {!p.folded && loose.length > 0 && (
        <div className="rv-loose">
          {loose.map(({ t }) => (
            <ThreadView key={t.root.id} thread={t} agentName={p.agentName} mayAsk={p.mayAsk} drafts={p.drafts} busy={p.busy} actions={p.actions} />
          ))}
        </div>
      )}
    </section>
  );
});
