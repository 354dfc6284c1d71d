// Diffs for any page: one file's patch drawn unified or split with notes under its lines. The
// library and the highlighter load on first use; until then (or if drawing fails) the patch shows
// as plain text.
import { lazy, Suspense } from 'react';
import { ErrorBoundary } from '../ErrorBoundary.tsx';
import type { FileDiffProps } from './types.ts';

export type { DiffNote, FileDiffProps } from './types.ts';

const load = () => import('./DiffView.tsx');
/** Starts loading the diff library, so the first diff does not wait for it. */
export const preloadDiff = (): Promise<unknown> => load();

const LazyFile = lazy(() => load().then((m) => ({ default: m.FileDiffView })));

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
