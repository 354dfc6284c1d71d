// The rows of the change: a file's header, a piece of its diff with threads under their lines and
// the open comment box, and the threads listed under a file whose lines are gone.
import { memo, useCallback } from 'react';
import { ChevronDown, ChevronRight } from 'lucide-react';
import { FileDiff, type DiffNote } from '../../../core/ui/diff/index.tsx';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { STATUS_LETTER } from '../model/patch.ts';
import { commentBoxHint } from '../model/review.ts';
import type { ReviewEvents } from '../model/session.ts';
import { CommentBox } from './CommentBox.tsx';
import type { Item } from './file-items.ts';
import { ThreadView, type ThreadActions } from './ThreadView.tsx';

export interface OpenBox {
  path: string;
  start: number;
  line: number;
}

export interface RowContext {
  layout: 'unified' | 'split';
  dark: boolean;
  mayAsk: boolean;
  agentName: string;
  drafts: ReviewEvents['drafts'];
  busy: boolean;
  actions: ThreadActions;
  viewed: ReadonlySet<string>;
  box: OpenBox | null;
  onFold: (path: string) => void;
  onViewed: (path: string, viewed: boolean) => void;
  onBox: (box: OpenBox | null) => void;
  onComment: (box: OpenBox, body: string) => Promise<boolean>;
}

export function FileRow({ item, cx }: { item: Item; cx: RowContext }) {
  const { file } = item;
  if (item.kind === 'head') {
    const viewed = cx.viewed.has(file.path);
    return (
      <header className={`rv-file-head${item.last ? ' last' : ''}`} id={`rv-file-${item.index}`} data-path={file.path}>
        <button type="button" className="icon-btn" aria-label={item.last ? 'Show the changes' : 'Hide the changes'} aria-expanded={!item.last} onClick={() => cx.onFold(file.path)}>
          {item.last ? <ChevronRight size={14} aria-hidden /> : <ChevronDown size={14} aria-hidden />}
        </button>
        <span className={`rv-status s-${file.status}`}>{STATUS_LETTER[file.status]}</span>
        <span className="rv-path">{file.path}</span>
        <span className="add">+{file.added}</span>
        <span className="del">−{file.removed}</span>
        <label className="rv-viewed">
          <input type="checkbox" checked={viewed} onChange={(e) => cx.onViewed(file.path, e.target.checked)} />
          Viewed
        </label>
      </header>
    );
  }
  if (item.kind === 'loose') {
    return (
      <div className="rv-loose last" data-path={file.path}>
        {item.threads.map((t) => (
          <ThreadView key={t.root.id} thread={t} agentName={cx.agentName} mayAsk={cx.mayAsk} drafts={cx.drafts} busy={cx.busy} actions={cx.actions} />
        ))}
      </div>
    );
  }
  return <PieceRow item={item} cx={cx} />;
}

const PieceRow = memo(function PieceRow({ item, cx }: { item: Extract<Item, { kind: 'piece' }>; cx: RowContext }) {
  const path = item.file.path;
  const range = item.piece.newRange;
  const { onBox, onComment } = cx;
  const openAt = useCallback((line: number) => onBox({ path, start: line, line }), [onBox, path]);
  const openRange = useCallback((start: number, line: number) => onBox({ path, start, line }), [onBox, path]);
  const notes: DiffNote[] = item.placed.map(({ t, at }) => ({
    key: t.root.id,
    line: at.line,
    node: <ThreadView thread={t} agentName={cx.agentName} mayAsk={cx.mayAsk} drafts={cx.drafts} busy={cx.busy} actions={cx.actions} />,
  }));
  const box = cx.box;
  if (box && box.path === path && range && box.line >= range[0] && box.line <= range[1]) {
    notes.push({
      key: 'box',
      line: box.line,
      node: <CommentBox hint={commentBoxHint(box.start, cx.mayAsk, box.line)} label="Comment" busy={cx.busy} onCancel={() => onBox(null)} onSend={(body) => onComment(box, body)} />,
    });
  }
  return (
    <div className={`rv-piece${item.last ? ' last' : ''}`} data-path={path} data-file-index={item.index}>
      <ErrorBoundary resetKey={item.piece.patch} fallback={() => <p className="rv-note">This part of the file could not be drawn.</p>}>
        <FileDiff patch={item.piece.patch} layout={cx.layout} dark={cx.dark} notes={notes} onLineNumber={openAt} onRange={openRange} />
      </ErrorBoundary>
    </div>
  );
});
