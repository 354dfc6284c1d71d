// A registered screen whose code loads when it is first shown, so signing in does not wait for the
// areas. Until it arrives the frame shows its quiet "Loading"; when it cannot arrive, the failure with
// a way to try again.
import type { ComponentType } from 'react';
import { screenTexts } from '../routes/screen.ts';
import { lazyScreen } from './lazy-screen.tsx';
import { FrameState } from './PlaceView.tsx';
import type { FullScreenProps, PlaceProps } from './place-registry.ts';
import { TitleBar } from '../../desktop/TitleBar.tsx';
import { ScreenFailure } from './ScreenFailure.tsx';

export function lazyPlace(load: () => Promise<ComponentType<PlaceProps>>): ComponentType<PlaceProps> {
  return lazyScreen<PlaceProps>(load, {
    loading: <FrameState title={screenTexts.loading} />,
    failure: (error, tryAgain) => <ScreenFailure error={error} onRetry={tryAgain} />,
  });
}

/** The same for a whole screen drawn without the frame: the page's own title bar stays while it loads. */
export function lazyFullScreen(load: () => Promise<ComponentType<FullScreenProps>>): ComponentType<FullScreenProps> {
  return lazyScreen<FullScreenProps>(load, {
    loading: (
      <div className="full">
        <TitleBar />
        <FrameState title={screenTexts.loading} />
      </div>
    ),
    failure: (error, tryAgain) => (
      <div className="full">
        <TitleBar />
        <ScreenFailure error={error} onRetry={tryAgain} />
      </div>
    ),
  });
}
