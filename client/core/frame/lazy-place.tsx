// A registered screen whose code loads when it is first shown, so signing in does not wait for the
// areas. Until it arrives the frame shows its quiet "Loading".
import { lazy, Suspense, type ComponentType } from 'react';
import { screenTexts } from '../routes/screen.ts';
import { FrameState } from './PlaceView.tsx';
import type { PlaceProps } from './place-registry.ts';

export function lazyPlace(load: () => Promise<ComponentType<PlaceProps>>): ComponentType<PlaceProps> {
  const Screen = lazy(() => load().then((component) => ({ default: component })));
  function LazyPlace(props: PlaceProps) {
    return (
      <Suspense fallback={<FrameState title={screenTexts.loading} />}>
        <Screen {...props} />
      </Suspense>
    );
  }
  return LazyPlace;
}
