// A registered screen whose code loads when it is first shown, so signing in does not wait for the
// areas. Until it arrives the frame shows its quiet "Loading"; when it cannot arrive, the failure with
// a way to try again.
import type { ComponentType } from 'react';
import { screenTexts } from '../routes/screen.ts';
import { lazyScreen } from './lazy-screen.tsx';
import { FrameState } from './PlaceView.tsx';
import type { PlaceProps } from './place-registry.ts';
import { ScreenFailure } from './ScreenFailure.tsx';

export function lazyPlace(load: () => Promise<ComponentType<PlaceProps>>): ComponentType<PlaceProps> {
  return lazyScreen<PlaceProps>(load, {
    loading: <FrameState title={screenTexts.loading} />,
    failure: (error, tryAgain) => <ScreenFailure error={error} onRetry={tryAgain} />,
  });
}
