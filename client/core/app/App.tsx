// The application's entry: the phone approval page alone, else the sign-in state and the frame.
// The phone page's code is fetched only on its own address.
import { ScreenFailure } from '../frame/ScreenFailure.tsx';
import { SessionProvider, type SessionStore } from '../signin/index.ts';
import { Stage } from '../../desktop/Stage.tsx';
import { Entry } from './Entry.tsx';
import { lazyScreen } from '../frame/lazy-screen.tsx';

export const PHONE_APPROVE_PATH = '/phone/approve';

const PhoneApprovePage = lazyScreen(() => import('../passkeys/PhoneApprovePage.tsx').then((m) => m.PhoneApprovePage), {
  loading: (
    <div className="ph-page">
      <main className="ph-card">
        <p className="ph-state" role="status">
          <span className="si-spin" aria-hidden /> Opening
        </p>
      </main>
    </div>
  ),
  failure: (error, tryAgain) => (
    <div className="ph-page">
      <main className="ph-card">
        <ScreenFailure error={error} onRetry={tryAgain} />
      </main>
    </div>
  ),
});

/** `session` is the sign-in state already started by the entry, so `me` did not wait for drawing. */
export function App({ session }: { session?: SessionStore }) {
  if (typeof location !== 'undefined' && location.pathname === PHONE_APPROVE_PATH) return <PhoneApprovePage />;
  return (
    <SessionProvider started={session}>
      <Stage>
        <Entry />
      </Stage>
    </SessionProvider>
  );
}
