// Diffs for any page: one file's patch drawn unified or split with notes under its lines. The
// library and the highlighter load on first use; until then (or if drawing fails) the patch shows
// as plain text.
import { forwardRef, lazy, Suspense } from 'react';
import { ErrorBoundary } from '../ErrorBoundary.tsx';
import type { DiffListHandle, DiffListProps, FileDiffProps } from './types.ts';

export type { DiffListFile, DiffListHandle, DiffListProps, DiffNote, FileDiffProps } from './types.ts';

const load = () => import('./DiffView.tsx');
/** Starts loading the diff library, so the first diff does not wait for it. */
export const preloadDiff = (): Promise<unknown> => Promise.all([load(), loadList()]);

const LazyFile = lazy(() => load().then((m) => ({ default: m.FileDiffView })));
const loadList = () => import('./DiffListView.tsx');
const LazyList = lazy(() => loadList().then((m) => ({ default: m.DiffListView })));

const PLAIN_LINES = 400;

/** The patch as text, cut short: what shows before the library is in, or when it fails. */
export function PlainPatch({ patch }: { patch: string }) {
  const lines = patch.split('\n');
  const body = lines.slice(0, PLAIN_LINES).join('\n');
  return (
    <pre className="diff-plain">
      {body}
      {lines.length > PLAIN_LINES ? '\n…' : ''}
    </pre>
  );
}

export function FileDiff(props: FileDiffProps) {
  return (
    <ErrorBoundary resetKey={props.patch} fallback={() => <PlainPatch patch={props.patch} />}>
      <Suspense fallback={<PlainPatch patch={props.patch} />}>
        <LazyFile {...props} />
      </Suspense>
    </ErrorBoundary>
  );
}

/** Many files in one scroller that draws only the lines in view; until the library is in, their patches as text. */
export const DiffList = forwardRef<DiffListHandle, DiffListProps>(function DiffList(props, ref) {
  const plain = (
    <div className={props.className}>
      {props.files.slice(0, 20).map((f) => (
        <div key={f.id}>
          {props.header(f.id)}
          {!f.collapsed && <PlainPatch patch={f.patch} />}
        </div>
      ))}
    </div>
  );
  return (
    <ErrorBoundary fallback={() => plain}>
      <Suspense fallback={plain}>
        <LazyList ref={ref} {...props} />
      </Suspense>
    </ErrorBoundary>
  );
});
