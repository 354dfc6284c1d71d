import { useEffect, useState } from 'react';
import { api } from '../api/catalogue.ts';
import { useNow } from '../clock/use-now.ts';
import { shortDate } from '../format/index.ts';
import { AddPasskeyDialog, webAuthnAvailable } from '../passkeys';
import { prefs } from '../prefs/preferences.ts';
import { onSignal, signal } from '../prefs/signals.ts';
import { ConfirmDialog } from '../ui/ConfirmDialog';
import { notice } from '../ui/notice.ts';
import { ListStateRows, PageHead, Section } from './PageHead';
import { lastAnsweredFor, noPasskeysText, passkeysFoot, removePasskeyText, useSentence } from './passkey-texts.ts';
import { isAdmin, slugOfPath, type PasskeyRecord, type PasskeysAnswer } from './records.ts';
import { useAccount } from './use-account.ts';
import { passkeyTime as relative } from './time-texts.ts';
import { messageOf, useLoad } from './use-load.ts';

function RemovePasskeyDialog({ passkey, all, admin, onClose, onRemoved }: { passkey: PasskeyRecord; all: PasskeyRecord[]; admin: boolean; onClose: () => void; onRemoved: () => void }) {
  return (
    <ConfirmDialog
      title={`Remove ${passkey.name}?`}
      confirm="Remove passkey"
      run={() => api.removePasskey(passkey.id).then(() => signal('passkeys-changed'))}
      failed={(err) => messageOf(err, 'Could not remove it.')}
      onDone={onRemoved}
      onClose={onClose}
      form
      guard
    >
      <p>{removePasskeyText(passkey, all, admin)}</p>
    </ConfirmDialog>
  );
}

export function PasskeysPage() {
  const { me } = useAccount();
  const now = useNow(60_000);
  const list = useLoad(async () => (await api.passkeys()) as unknown as PasskeysAnswer, 'Could not read your passkeys.');
  const [adding, setAdding] = useState(false);
  const [removing, setRemoving] = useState<PasskeyRecord | null>(null);
  const here = prefs.passkeysHere();
  const admin = isAdmin(me, slugOfPath(location.pathname));
  const passkeys = list.data?.passkeys ?? [];
  const uses = list.data?.uses ?? [];
  const canUse = webAuthnAvailable();
  const { reload } = list;

  useEffect(() => onSignal('passkeys-changed', reload), [reload]);

  return (
    <div className="acct-page">
      <PageHead
        title="Passkeys"
        count={list.data ? passkeys.length : null}
        error={list.error}
        actions={
          <span data-tip={canUse ? undefined : 'This browser cannot use passkeys.'}>
            <button type="button" className="btn pri" disabled={!canUse} onClick={() => setAdding(true)}>
              Add a passkey
            </button>
          </span>
        }
      />
      <Section title="Your passkeys" foot={passkeysFoot(!!me?.sends_email, location.hostname)}>
        <table className="acct-table" aria-label="Your passkeys">
          <thead>
            <tr>
              <th>Passkey</th>
              <th>Last answered for</th>
              <th>Added</th>
              <th aria-label="Actions" />
            </tr>
          </thead>
          <tbody>
            <ListStateRows list={list} count={passkeys.length} columns={4} reading="Reading your passkeys" empty={noPasskeysText(admin)} />
            {passkeys.map((p) => (
              <tr key={p.id}>
                <td>
                  <span className="acct-device">
                    <span className="acct-name">{p.name}</span>
                    {here.includes(p.id) && <span className="pill acc">this one</span>}
                  </span>
                </td>
                <td className="acct-when">{lastAnsweredFor(p, now)}</td>
                <td className="acct-when">{shortDate(p.created_at)}</td>
                <td className="acct-row-end">
                  <button type="button" className="btn sm ghost" onClick={() => setRemoving(p)}>
                    Remove
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </Section>
      {list.data && (
        <Section title="Recent use">
          {uses.length === 0 ? (
            <p className="acct-quiet">Nothing yet. Each time a passkey of yours is added or answers, it is listed here.</p>
          ) : (
            <ul className="acct-uses">
              {uses.map((u, i) => (
                <li key={i}>
                  <span>{useSentence(u)}</span>
                  <span className="acct-when">{relative(u.at, now)}</span>
                </li>
              ))}
            </ul>
          )}
        </Section>
      )}
      {adding && (
        <AddPasskeyDialog
          onClose={(result?: unknown) => {
            setAdding(false);
            if (result) {
              notice({ title: 'Passkey added', detail: 'It answers at this address from now on.' });
              reload();
            }
          }}
        />
      )}
      {removing && (
        <RemovePasskeyDialog passkey={removing} all={passkeys} admin={admin} onClose={() => setRemoving(null)} onRemoved={reload} />
      )}
    </div>
  );
}
