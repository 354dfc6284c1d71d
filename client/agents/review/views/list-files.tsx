// The review's files as the diff list draws them: threads under their lines, the open comment box,
// and threads whose lines are gone listed at the foot of their file.
import type { DiffListFile, DiffNote } from '../../../core/ui/diff/index.tsx';
import { anchorOf } from '../model/anchor.ts';
import { newSide, type ChangedFile } from '../model/patch.ts';
import { commentBoxHint, type Thread } from '../model/review.ts';
import type { ReviewEvents } from '../model/session.ts';
import { CommentBox } from './CommentBox.tsx';
import { ThreadView, type ThreadActions } from './ThreadView.tsx';

export interface OpenBox {
  path: string;
  start: number;
  line: number;
}

export interface ListContext {
  mayAsk: boolean;
  agentName: string;
  drafts: ReviewEvents['drafts'];
  busy: boolean;
  actions: ThreadActions;
  box: OpenBox | null;
  onBox: (box: OpenBox | null) => void;
  onComment: (box: OpenBox, body: string) => Promise<boolean>;
}

const sides = new WeakMap<ChangedFile, Map<number, string>>();
const sideOf = (file: ChangedFile) => {
  let lines = sides.get(file);
  if (!lines) sides.set(file, (lines = newSide(file)));
  return lines;
};

const threadSig = (t: Thread) => `${t.root.id}:${t.replies.length}:${t.root.resolved_at ?? ''}:${t.root.waiting}`;

export function listFiles(files: readonly ChangedFile[], folded: ReadonlySet<string>, viewed: ReadonlySet<string>, byPath: ReadonlyMap<string, Thread[]>, cx: ListContext): DiffListFile[] {
  return files.map((file) => {
    const lines = sideOf(file);
    const threads = byPath.get(file.path) ?? [];
    const notes: DiffNote[] = [];
    const loose: Thread[] = [];
    const view = (t: Thread) => <ThreadView key={t.root.id} thread={t} agentName={cx.agentName} mayAsk={cx.mayAsk} drafts={cx.drafts} busy={cx.busy} actions={cx.actions} />;
    for (const t of threads) {
      const at = anchorOf(t.root, lines);
      if (at) notes.push({ key: t.root.id, line: at.line, node: view(t) });
      else loose.push(t);
    }
    const last = Math.max(0, ...lines.keys());
    if (loose.length && last > 0) notes.push({ key: 'loose', line: last, node: <div className="rv-loose">{loose.map(view)}</div> });
    const box = cx.box?.path === file.path ? cx.box : null;
    if (box) {
      notes.push({
        key: 'box',
        line: box.line,
        node: <CommentBox hint={commentBoxHint(box.start, cx.mayAsk, box.line)} label="Comment" busy={cx.busy} onCancel={() => cx.onBox(null)} onSend={(body) => cx.onComment(box, body)} />,
      });
    }
    const sig = [viewed.has(file.path), threads.map(threadSig).join(','), box ? `${box.start}-${box.line}` : '', cx.busy, cx.mayAsk, cx.drafts.length].join('|');
    return { id: file.path, patch: file.patch, collapsed: folded.has(file.path), notes, sig };
  });
}
