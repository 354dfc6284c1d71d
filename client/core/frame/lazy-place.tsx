// A registered screen whose code loads when it is first shown, so signing in does not wait for the
// areas. Until it arrives the frame shows its quiet "Loading"; when it cannot arrive, the failure with
// a way to try again.
import { lazy, Suspense, useState, type ComponentType } from 'react';
import { screenTexts } from '../routes/screen.ts';
import { ErrorBoundary } from '../ui/ErrorBoundary.tsx';
import { FrameState } from './PlaceView.tsx';
import type { PlaceProps } from './place-registry.ts';
import { ScreenFailure, ScreenLoadError } from './ScreenFailure.tsx';

export function lazyPlace(load: () => Promise<ComponentType<PlaceProps>>): ComponentType<PlaceProps> {
  // React keeps a lazy component's failure for good, so trying again needs a new one.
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
  let failed = false;
  let current = make();

  const fresh = () => {
    if (failed) {
      failed = false;
      current = make();
    }
    return current;
  };

  function LazyPlace(props: PlaceProps) {
    // Coming back to a screen whose code did not arrive tries again by itself.
    const [Screen, setScreen] = useState(fresh);
    const tryAgain = (redraw: () => void) => {
      const next = fresh();
      if (next === Screen) redraw();
      else setScreen(() => next);
    };
    return (
      <ErrorBoundary resetKey={Screen} fallback={({ error, retry }) => <ScreenFailure error={error} onRetry={() => tryAgain(retry)} />}>
        <Suspense fallback={<FrameState title={screenTexts.loading} />}>
          <Screen {...props} />
        </Suspense>
      </ErrorBoundary>
    );
  }
  return LazyPlace;
}
