// Many files' diffs in one scroller, drawn by the diff library a few lines at a time as they come
// into view, with the highlighting shared by all. Loaded only through ./index.tsx.
import { forwardRef, useImperativeHandle, useMemo, useRef } from 'react';
import { parsePatchFiles, type FileDiffMetadata } from '@pierre/diffs';
import { CodeView, type CodeViewHandle } from '@pierre/diffs/react';
import type { DiffListHandle, DiffListProps } from './types.ts';

type Ctx = { item: { id: string } };

/** One file's patch as the library reads it, parsed once per text. */
const parsed = new Map<string, FileDiffMetadata | null>();
function metadataOf(patch: string): FileDiffMetadata | null {
  let meta = parsed.get(patch);
  if (meta === undefined) {
    meta = parsePatchFiles(patch)[0]?.files[0] ?? null;
    if (parsed.size > 2000) parsed.clear();
    parsed.set(patch, meta);
  }
  return meta;
}

export const DiffListView = forwardRef<DiffListHandle, DiffListProps>(function DiffListView(p, ref) {
  const view = useRef<CodeViewHandle<string, undefined>>(null);
  const box = useRef<HTMLDivElement>(null);
  useImperativeHandle(
    ref,
    () => ({
      scrollTo: (id: string) => {
        view.current?.scrollTo({ type: 'item', id, align: 'start' });
        // Files not drawn yet are placed by estimate; once the jump has drawn the file, the list
        // moves by what is left between its header and the top.
        setTimeout(() => {
          const list = view.current?.getInstance();
          const top = list?.getContainerElement()?.getBoundingClientRect().top;
          const head = box.current?.querySelector(`[data-list-item="${CSS.escape(id)}"]`)?.getBoundingClientRect().top;
          if (list && top !== undefined && head !== undefined && Math.abs(head - top) > 2) {
            view.current?.scrollTo({ type: 'position', position: list.getScrollTop() + head - top });
          }
        }, 150);
      },
    }),
    [],
  );
  // Each item keeps a version that moves only when what it shows changes.
  const versions = useRef(new Map<string, { sig: string; v: number }>());
  const byId = useMemo(() => new Map(p.files.map((f) => [f.id, f])), [p.files]);
  const items = useMemo(
    () =>
      p.files.flatMap((f) => {
        const fileDiff = metadataOf(f.patch);
        if (!fileDiff) return [];
        const sig = `${f.collapsed}|${f.patch.length}|${f.sig}`;
        const seen = versions.current.get(f.id);
        const v = seen ? (seen.sig === sig ? seen.v : seen.v + 1) : 0;
        versions.current.set(f.id, { sig, v });
        return [
          {
            id: f.id,
            type: 'diff' as const,
            fileDiff,
            collapsed: f.collapsed,
            version: v,
            annotations: f.notes.map((n) => ({ side: 'additions' as const, lineNumber: n.line, metadata: n.key })),
          },
        ];
      }),
    [p.files],
  );
  const { onLineNumber, onRange, header } = p;
  const options = useMemo(
    () => ({
      diffStyle: p.layout,
      themeType: p.dark ? ('dark' as const) : ('light' as const),
      lineHoverHighlight: 'number' as const,
      enableLineSelection: true,
      // Headers are drawn by the page at this height, so files are placed right before they are drawn.
      itemMetrics: { diffHeaderHeight: p.headerHeight ?? 40 },
      onLineNumberClick: (e: { lineNumber: number; annotationSide?: string }, cx: Ctx) => {
        if (e.annotationSide === 'additions') onLineNumber(cx.item.id, e.lineNumber);
      },
      onLineSelectionEnd: (r: { start: number; end: number; side?: string; endSide?: string } | null, cx: Ctx) => {
        if (!r || r.start === r.end) return;
        if ((r.side ?? 'additions') !== 'additions' || (r.endSide ?? r.side ?? 'additions') !== 'additions') return;
        onRange(cx.item.id, Math.min(r.start, r.end), Math.max(r.start, r.end));
      },
    }),
    [p.layout, p.dark, onLineNumber, onRange],
  );
  return (
    <div ref={box} className="diff-list">
    <CodeView<string, undefined>
      ref={view}
      className={p.className}
      items={items}
      options={options as never}
      renderCustomHeader={(item) => <div data-list-item={item.id}>{header(item.id)}</div>}
      renderAnnotation={(...args) => {
        const [annotation, , item] = args;
        return byId.get(item.id)?.notes.find((n) => n.key === annotation.metadata)?.node ?? null;
      }}
      renderCodeViewFooter={p.footer ? () => p.footer : undefined}
    />
    </div>
  );
});
