import { useEffect, useState } from 'react';
import { api } from '../api/catalogue.ts';
import { prefs } from '../prefs/preferences.ts';
import { PageHead, Section } from './PageHead';
import { emailLine, NOTICE_KIND_ROWS, noticePermission, toggleKind, type NoticePermission } from './notice-kinds.ts';
import type { NoticeSettings } from './records.ts';
import { Switch } from './Switch';
import { useAccount } from './use-account.ts';
import { messageOf, useLoad } from './use-load.ts';

function usePermission(): [NoticePermission, () => void] {
  const [permission, setPermission] = useState(noticePermission);
  useEffect(() => {
    const reread = () => setPermission(noticePermission());
    window.addEventListener('focus', reread);
    return () => window.removeEventListener('focus', reread);
  }, []);
  return [permission, () => setPermission(noticePermission())];
}

function PermissionLine({ permission, reread }: { permission: NoticePermission; reread: () => void }) {
  if (permission === 'ask') {
    return (
      <p className="acct-line">
        <span className="hint">Your browser asks once before it shows any.</span>
        <button
          type="button"
          className="btn sm"
          onClick={() => {
            void Notification.requestPermission().finally(reread);
          }}
        >
          Allow notices
        </button>
      </p>
    );
  }
  if (permission === 'denied') return <p className="hint warn">Blocked in this browser. Allow notices for this site in its settings.</p>;
  if (permission === 'none') return <p className="hint">This browser cannot show notices.</p>;
  return null;
}

export function NotificationsPage() {
  const { me } = useAccount();
  const settings = useLoad(async () => (await api.notices()) as unknown as NoticeSettings, 'Could not read your notifications.');
  const [error, setError] = useState<string | null>(null);
  const [computer, setComputer] = useState(() => prefs.computerNotices());
  const [permission, reread] = usePermission();
  const data = settings.data;

  const setEmail = (kind: string, on: boolean) => {
    if (!data) return;
    const old = data;
    const email = toggleKind(old.email, kind, on);
    setError(null);
    settings.set({ ...old, email });
    api.changeNotices(email).then(
      (answer) => settings.set(answer as unknown as NoticeSettings),
      (err: unknown) => {
        settings.set(old);
        setError(messageOf(err, 'Could not save that.'));
      },
    );
  };

  const saveComputer = (next: typeof computer) => {
    setComputer(next);
    prefs.setComputerNotices(JSON.stringify(next));
  };
  const setHere = (kind: string, on: boolean) =>
    saveComputer({ ...computer, kinds: on ? [...new Set([...computer.kinds, kind])] : computer.kinds.filter((k) => k !== kind) });

  const name = me?.user.display_name ?? '';
  return (
    <div className="acct-page">
      <PageHead title="Notifications" error={settings.error ?? error} />
      <Section title="Notify me about">
        <table className="acct-table notices" aria-label="Notify me about">
          <thead>
            <tr>
              <th>What</th>
              <th className="acct-sw-col">Email</th>
              <th className="acct-sw-col">This computer</th>
            </tr>
          </thead>
          <tbody>
            {NOTICE_KIND_ROWS.map((row) => (
              <tr key={row.kind}>
                <td>
                  <div className="acct-name">{row.label}</div>
                  <div className="acct-quiet">{row.explain(name)}</div>
                </td>
                <td className="acct-sw-col">
                  <Switch
                    label={`${row.label} by email`}
                    on={!!data?.sends_email && !!data?.email.includes(row.kind)}
                    disabled={!data || !data.sends_email}
                    tip={data && !data.sends_email ? 'This server sends no email.' : undefined}
                    onChange={(on) => setEmail(row.kind, on)}
                  />
                </td>
                <td className="acct-sw-col">
                  <Switch label={`${row.label} on this computer`} on={computer.kinds.includes(row.kind)} onChange={(on) => setHere(row.kind, on)} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </Section>
      <Section title="How">
        <div className="acct-how">
          <div>
            <div className="acct-name">Email</div>
            <p>{data ? emailLine(data) : ''}</p>
            <p className="hint">Waits until you have been away ten minutes, then gathers what came into one mail, at most one every 15 minutes.</p>
          </div>
          <div>
            <div className="acct-name">This computer</div>
            <p className="hint">Kept by this browser. Shown while the app is open in the background.</p>
            <label className="acct-line">
              <Switch
                label="Also while I am looking at the app"
                on={!computer.background}
                onChange={(on) => saveComputer({ ...computer, background: !on })}
              />
              <span>Also while I am looking at the app</span>
            </label>
            <PermissionLine permission={permission} reread={reread} />
          </div>
          <div>
            <div className="acct-name">Quiet hours</div>
            <p className="hint">Not built yet.</p>
          </div>
        </div>
      </Section>
    </div>
  );
}
