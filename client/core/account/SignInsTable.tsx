import { Laptop, Monitor } from 'lucide-react';
import { useState } from 'react';
import { api } from '../api/catalogue.ts';
import { useNow } from '../clock/use-now.ts';
import { QuietRow } from './PageHead';
import type { SignInRecord } from './records.ts';
import { deviceLabel, isDesktopDevice } from './sign-in-texts.ts';
import { lastHere } from './time-texts.ts';
import { messageOf, useLoad } from './use-load.ts';

/** Where the person is signed in; any sign-in but this one can be ended from here. */
export function SignInsTable({ onError }: { onError: (message: string | null) => void }) {
  const now = useNow(60_000);
  const list = useLoad(async () => ((await api.signIns()).sign_ins ?? []) as unknown as SignInRecord[], 'Could not read where you are signed in.');
  const [ending, setEnding] = useState<string | null>(null);

  const end = (id: string) => {
    setEnding(id);
    onError(null);
    api.endSignIn(id).then(
      () => {
        setEnding(null);
        list.reload();
      },
      (err: unknown) => {
        setEnding(null);
        onError(messageOf(err, 'That sign-in did not end.'));
      },
    );
  };

  if (list.error && !list.data) return <p className="err">{list.error}</p>;
  return (
    <table className="acct-table" aria-label="Signed in">
      <thead>
        <tr>
          <th>Where you are signed in</th>
          <th>Last here</th>
          <th aria-label="Actions" />
        </tr>
      </thead>
      <tbody>
        {!list.data && <QuietRow columns={3}>Reading where you are signed in</QuietRow>}
        {list.data?.map((s) => (
          <tr key={s.id}>
            <td>
              <span className="acct-device">
                {isDesktopDevice(s.device) ? <Laptop size={15} aria-hidden /> : <Monitor size={15} aria-hidden />}
                <span>{deviceLabel(s.device)}</span>
                {s.this_one && <span className="pill acc">this browser</span>}
              </span>
            </td>
            <td className="acct-when">{s.this_one ? 'now' : lastHere(s.last_seen_at, now)}</td>
            <td className="acct-row-end">
              {!s.this_one && (
                <button type="button" className="btn sm" disabled={ending === s.id} onClick={() => end(s.id)}>
                  Sign out
                </button>
              )}
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
