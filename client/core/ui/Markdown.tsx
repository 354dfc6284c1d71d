// Markdown in user and agent text. The renderer is its own chunk, loaded the first time a text is
// shown (or when a screen asks ahead); until then the text shows as written. So does a text whose
// drawing fails: one message never takes a page down.
import { lazy, memo, Suspense, type ComponentType } from 'react';
import { AsWritten } from './AsWritten.tsx';
import { ErrorBoundary } from './ErrorBoundary.tsx';
import type { MarkdownViewProps } from './markdown-view.tsx';

let loaded: ComponentType<MarkdownViewProps> | null = null;
let loading: Promise<{ default: ComponentType<MarkdownViewProps> }> | null = null;

const plainStyle = { whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' } as const;

function Plain({ text, className }: MarkdownViewProps) {
  return (
    <div className={className ? `prose ${className}` : 'prose'} style={plainStyle}>
      {text}
    </div>
  );
}

function load() {
  loading ??= import('./markdown-view.tsx').then(
    (module) => {
      loaded = module.default;
      return module;
    },
    // A chunk that cannot be fetched (the server went away, a newer build) leaves the text plain.
    () => ({ default: Plain }),
  );
  return loading;
}

const LazyView = lazy(load);

/** Starts loading the renderer, so a screen that will show texts does not flash them plain. */
export function preloadMarkdown(): Promise<unknown> {
  return load();
}

export type { MarkdownViewProps as MarkdownProps };

// Memoised: a message redraws whenever its agent moves on, while most of its texts stay as they were.
export const Markdown = memo(function Markdown(props: MarkdownViewProps) {
  // Once loaded, draw at once and without a Suspense boundary: a lazy component still waits a turn
  // on its first use, and hundreds of them cost a long conversation its first drawing.
  const View = loaded;
  return (
    <ErrorBoundary resetKey={props.text} fallback={() => <AsWritten text={props.text} className={props.className ? `prose ${props.className}` : 'prose'} />}>
      {View ? (
        <View {...props} />
      ) : (
        <Suspense fallback={<Plain {...props} />}>
          <LazyView {...props} />
        </Suspense>
      )}
    </ErrorBoundary>
  );
});
