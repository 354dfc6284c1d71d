// One row of the Secrets page's list: the name, a hidden value, where it is kept, its lock, and its menu.
import { useState } from 'react';
import { MoreHorizontal } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { usePasskeyConfirm } from '../../../core/passkeys/index.ts';
import { passkeyFailure } from '../../../core/passkeys/webauthn.ts';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import { ENV_WORDS, lastUsedTip, type ProdLock, type Secret } from '../model/secrets.ts';
import { PROD_TIP } from './secrets-common.tsx';

const DOTS = '••••••••••••••••';

// The dialog the page has open, if any.
export type Open =
  | { kind: 'add' }
  | { kind: 'change'; secret: Secret }
  | { kind: 'delete'; secret: Secret }
  | { kind: 'import' }
  | null;

export function SecretRow({ projectId, secret, admin, lock, onOpen }: { projectId: string; secret: Secret; admin: boolean; lock: ProdLock; onOpen: (open: Open) => void }) {
  const [menu, setMenu] = useState<HTMLElement | null>(null);
  const [error, setError] = useState<string | null>(null);
  const { confirm, dialog } = usePasskeyConfirm();
  const prod = secret.environment === 'prod';
  const off = prod && !admin;
  const setLock = async (locked: boolean) => {
    setError(null);
    try {
      let passkey = null;
      if (!locked) {
        passkey = await confirm({ type: 'unlock', project_id: projectId, name: secret.name });
        if (!passkey) return;
      }
      await api.lockSecret(projectId, secret.name, locked, passkey);
    } catch (e) {
      setError(passkeyFailure(e, 'Could not change the secret’s lock.'));
    }
  };
  const entries: MenuEntry[] = [
    { label: 'Change the value', disabled: off, run: () => onOpen({ kind: 'change', secret }) },
    ...(prod && lock === 'chosen' ? [{ label: secret.picked ? 'Unlock it' : 'Lock it', disabled: off, run: () => void setLock(!secret.picked) }] : []),
    { label: 'Delete', danger: true, disabled: off, run: () => onOpen({ kind: 'delete', secret }) },
  ];
  return (
    <tr>
      <td>
        <span className="mono sec-name" title={lastUsedTip(secret)}>
          {secret.name}
        </span>
        {error && (
          <span className="err" role="alert">
            {' '}
            {error}
          </span>
        )}
      </td>
      <td className="mono muted" aria-label="Hidden value">
        {DOTS}
      </td>
      <td>
        <span className={`pill ${prod ? 'warn' : 'plain'}`}>{ENV_WORDS[secret.environment]}</span>
      </td>
      <td>{secret.locked ? <span className="pill warn">locked</span> : <span className="muted">open</span>}</td>
      <td className="sec-act">
        <button type="button" className="icon-btn" aria-label={`More for ${secret.name}`} title={off ? PROD_TIP : undefined} onClick={(e) => setMenu(e.currentTarget)}>
          <MoreHorizontal size={16} aria-hidden />
        </button>
        {menu && <Menu anchor={menu} label={`More for ${secret.name}`} entries={entries} onClose={() => setMenu(null)} />}
        {dialog}
      </td>
    </tr>
  );
}
