// What the stage shows for the sign-in state: opening, the sign-in screen, the name prompt, the frame.
// The frame's code is fetched apart, so the sign-in screen does not wait for it.
import { useEffect, useRef } from 'react';
import type { Me } from '../api/types.ts';
import { parseRoute } from '../routes/route.ts';
import { pageTitle } from '../routes/title.ts';
import { shellFlag } from '../../desktop/window-controls.ts';
import { ScreenFailure } from '../frame/ScreenFailure.tsx';
import { useSearch, usePath } from '../routes/use-route.ts';
import { NamePrompt, SignInScreen, askNamePending, signInScreenHeld, useSession } from '../signin/index.ts';
import { NoticeHost } from '../ui/NoticeHost.tsx';
import { TitleBar } from '../../desktop/TitleBar.tsx';
import { loadFrameCode } from './frame-code.ts';
import { lazyScreen } from '../frame/lazy-screen.tsx';

const AppFrame = lazyScreen(() => loadFrameCode().then((code) => code.AppFrame), {
  loading: <Opening />,
  failure: (error, tryAgain) => (
    <div className="full">
      <TitleBar />
      <ScreenFailure error={error} onRetry={tryAgain} />
    </div>
  ),
});

function isMe(value: unknown): value is Me {
  return typeof value === 'object' && value !== null && 'user' in value && Array.isArray((value as Me).workspaces);
}

export function Entry() {
  const session = useSession();
  // The sign-in screen and the name prompt depend on the address, so follow it here too.
  const path = usePath();
  const search = useSearch();
  const linkHeld = useRef(false);
  linkHeld.current = signInScreenHeld(linkHeld.current, path, search);
  if (session.status === 'loading' || (session.status === 'signed-in' && !isMe(session.me))) return <Opening />;
  if (session.status === 'signed-out' || linkHeld.current) return <SignedOut />;
  if (askNamePending()) return <NamePrompt />;
  return <AppFrame me={session.me as Me} />;
}

function SignedOut() {
  const path = usePath();
  useEffect(() => {
    if (!shellFlag) document.title = pageTitle(parseRoute(path));
  }, [path]);
  return (
    <>
      <SignInScreen />
      <NoticeHost />
    </>
  );
}

export function Opening() {
  return (
    <div className="full">
      <TitleBar />
      <div className="opening" role="status">
        <span className="opening-dot" aria-hidden />
        Opening Dovrel Dore
      </div>
    </div>
  );
}
