// A whole screen whose code is fetched when it is first drawn: the loading view until it arrives, and
// when it cannot arrive (the server went away, a newer build renamed its files) the failure with a
// way to try again.
import { lazy, Suspense, useState, type ComponentType, type ReactNode } from 'react';
import { ErrorBoundary } from '../ui/ErrorBoundary.tsx';
import { ScreenLoadError } from './ScreenFailure.tsx';

export interface LazyScreenViews {
  loading: ReactNode;
  failure: (error: unknown, tryAgain: () => void) => ReactNode;
}

export function lazyScreen<P extends object>(load: () => Promise<ComponentType<P>>, views: LazyScreenViews): ComponentType<P> {
  // React keeps a lazy component's failure for good, so trying again needs a new one. The one that
  // loaded is kept, so drawing the screen again does not wait.
  let failed = false;
  const make = () =>
    lazy(() =>
      load().then(
        (component) => ({ default: component }),
        (error: unknown) => {
          failed = true;
          throw new ScreenLoadError(error);
        },
      ),
    );
  let current = make();
  const fresh = () => {
    if (failed) {
      failed = false;
      current = make();
    }
    return current;
  };

  function LazyScreen(props: P) {
    const [Screen, setScreen] = useState(fresh);
    const tryAgain = (redraw: () => void) => {
      const next = fresh();
      if (next === Screen) redraw();
      else setScreen(() => next);
    };
    return (
      <ErrorBoundary resetKey={Screen} fallback={({ error, retry }) => views.failure(error, () => tryAgain(retry))}>
        <Suspense fallback={views.loading}>
          <Screen {...props} />
        </Suspense>
      </ErrorBoundary>
    );
  }
  return LazyScreen;
}
