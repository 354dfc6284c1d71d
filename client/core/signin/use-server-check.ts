// The server check of the sign-in screen: 250 ms after the screen appears, ask the chosen server
// for its information; on success remember the address.
import { useEffect, useState } from 'react';
import { api } from '../api/catalogue.ts';
import { initialServerAddress, setServerAddress } from '../http/request.ts';
import { prefs } from '../prefs/preferences.ts';
import { shellFlag } from '../../desktop/window-controls.ts';
import { messageOf } from './steps.ts';

export const SERVER_CHECK_DELAY_MS = 250;
export const COULD_NOT_REACH = 'Could not reach the server.';

export type ServerCheck =
  | { state: 'checking' }
  | { state: 'ok'; signUpOpen: boolean; sendsEmail: boolean; version: string; providers: string[] }
  | { state: 'down'; message: string };

export function useServerCheck(): { address: string; check: ServerCheck } {
  const [address] = useState(() => initialServerAddress(shellFlag));
  const [check, setCheck] = useState<ServerCheck>({ state: 'checking' });

  useEffect(() => {
    let live = true;
    const timer = setTimeout(() => {
      api.info(address).then(
        (info) => {
          if (!live) return;
          prefs.setServer(address);
          setServerAddress(address);
          setCheck({
            state: 'ok',
            signUpOpen: Boolean(info?.sign_up_open),
            sendsEmail: Boolean(info?.sends_email),
            version: String(info?.version ?? ''),
            providers: Array.isArray(info?.sign_in_with) ? info.sign_in_with.filter((p) => typeof p === 'string') : [],
          });
        },
        (error: unknown) => {
          if (live) setCheck({ state: 'down', message: messageOf(error, COULD_NOT_REACH) });
        },
      );
    }, SERVER_CHECK_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [address]);

  return { address, check };
}
