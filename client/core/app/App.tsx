// The application's entry: the phone approval page alone, else the sign-in state and the frame.
import { PhoneApprovePage } from '../passkeys/index.ts';
import { SessionProvider } from '../signin/index.ts';
import { Stage } from '../../desktop/Stage.tsx';
import { Entry } from './Entry.tsx';

export const PHONE_APPROVE_PATH = '/phone/approve';

export function App() {
  if (typeof location !== 'undefined' && location.pathname === PHONE_APPROVE_PATH) return <PhoneApprovePage />;
  return (
    <SessionProvider>
      <Stage>
        <Entry />
      </Stage>
    </SessionProvider>
  );
}
