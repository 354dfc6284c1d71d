// What the stage shows for the sign-in state: opening, the sign-in screen, the name prompt, the frame.
import type { Me } from '../api/types.ts';
import { AppFrame } from '../frame/AppFrame.tsx';
import { NamePrompt, SignInScreen, askNamePending, useSession } from '../signin/index.ts';
import { NoticeHost } from '../ui/NoticeHost.tsx';
import { TitleBar } from '../../desktop/TitleBar.tsx';

function isMe(value: unknown): value is Me {
  return typeof value === 'object' && value !== null && 'user' in value && Array.isArray((value as Me).workspaces);
}

export function Entry() {
  const session = useSession();
  if (session.status === 'loading' || (session.status === 'signed-in' && !isMe(session.me))) return <Opening />;
  if (session.status === 'signed-out') return <SignedOut />;
  if (askNamePending()) return <NamePrompt />;
  return <AppFrame me={session.me as Me} />;
}

function SignedOut() {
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
