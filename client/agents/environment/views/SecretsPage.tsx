// A project's Secrets page: the Prod lock, requests asking now and open, and the list of secrets by
// environment with its dialogs. Values are never shown: the server never sends one.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { MoreHorizontal } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { PageHead, Section } from '../../../core/account/PageHead.tsx';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { eventFilters } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { usePasskeyConfirm } from '../../../core/passkeys/index.ts';
import { passkeyFailure } from '../../../core/passkeys/webauthn.ts';
import { relativeTime } from '../../../core/format/time.ts';
import { firstName } from '../../../core/format/people.ts';
import { ErrorBoundary as Boundary } from '../../../core/ui/ErrorBoundary.tsx';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import { HoldButton } from '../../../core/ui/HoldButton.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { routes } from '../../../core/routes/builders.ts';
import { AppLink } from '../../../core/routes/AppLink.tsx';
import { useApproveSecrets } from '../../asks/views/use-approve-secrets.tsx';
import {
  asksToRead,
  countsByEnv,
  emptyText,
  endsIn,
  ENV_WORDS,
  lastUsedTip,
  lockChoices,
  loosens,
  parseSecrets,
  requestCounts,
  sessionName,
  type ProdLock,
  type Secret,
  type SecretEnv,
  type SecretRequest,
} from '../model/secrets.ts';
import { DeleteSecretDialog, ImportDialog, SecretDialog } from './SecretDialogs.tsx';
import '../../../assets/styles/secrets.css';

// A part whose data came from outside draws "Could not load this." rather than taking the page down.
function ErrorBoundary({ children }: { children: ReactNode }) {
  return <Boundary fallback={() => <p className="err">Could not load this.</p>}>{children}</Boundary>;
}

const PROD_TIP = 'Only a workspace admin changes Prod secrets.';
const DOTS = '••••••••••••••••';
type Tab = SecretEnv | 'all';
type Open =
  | { kind: 'add' }
  | { kind: 'change'; secret: Secret }
  | { kind: 'delete'; secret: Secret }
  | { kind: 'import' }
  | null;

export function SecretsPage({ project, workspace }: PlaceProps) {
  const { projects } = useFrame();
  if (!project) return null;
  const others = projects.filter((p) => p.id !== project.id && p.status !== 'draft').map((p) => ({ name: p.name, to: routes.secrets(workspace.slug, p.key) }));
  const sessionAt = (sessionId: string) => routes.session(workspace.slug, project.key, sessionId);
  return <SecretsOf key={project.id} projectId={project.id} projectName={project.name} others={others} sessionAt={sessionAt} />;
}

function SecretsOf({ projectId, projectName, others, sessionAt }: { projectId: string; projectName: string; others: { name: string; to: string }[]; sessionAt: (sessionId: string) => string }) {
  const list = useProjectLoader(projectId, () => api.secrets(projectId).then(parseSecrets), eventFilters.secrets);
  const [tab, setTab] = useState<Tab>('all');
  const [open, setOpen] = useState<Open>(null);
  const [pageMenu, setPageMenu] = useState<HTMLElement | null>(null);
  const data = list.data;
  const admin = data?.mayApprove ?? false;
  const available = data?.available ?? true;
  const counts = countsByEnv(data?.secrets ?? []);
  const shown = (data?.secrets ?? []).filter((s) => tab === 'all' || s.environment === tab);
  const startEnv: SecretEnv = tab === 'all' ? 'dev' : tab;

  return (
    <div className="acct-page sec-page">
      <PageHead
        title="Secrets"
        error={list.error}
        actions={
          <>
            <button type="button" className="btn pri sm" disabled={!available} onClick={() => setOpen({ kind: 'add' })}>
              Add a secret
            </button>
            <button type="button" className="icon-btn" aria-label="More for secrets" onClick={(e) => setPageMenu(e.currentTarget)}>
              <MoreHorizontal size={16} aria-hidden />
            </button>
          </>
        }
      />
      {pageMenu && (
        <Menu
          anchor={pageMenu}
          label="More for secrets"
          onClose={() => setPageMenu(null)}
          entries={[
            { label: 'Import a .env file', disabled: !available, run: () => setOpen({ kind: 'import' }) },
            ...(others.length ? [{ kind: 'separator' as const }] : []),
            ...others.map((o) => ({ label: `Secrets of ${o.name}`, run: () => navigate(o.to) })),
          ]}
        />
      )}
      {!available && (
        <div className="acct-banner sec-off" role="status">
          This server keeps no secrets yet. Its admin turns them on by setting DOVREL_SECRETS_KEY.
        </div>
      )}
      {data && (
        <ErrorBoundary>
          <LockSection projectId={projectId} secrets={data.secrets} lock={data.prodLock} admin={admin} />
          {data.requests.length > 0 && <RequestsSection requests={data.requests} admin={admin} sessionAt={sessionAt} />}
        </ErrorBoundary>
      )}
      <Section
        title="Secrets"
        foot={
          <>
            Only a workspace admin adds, changes or deletes a Prod secret. Values are put into commands and masked in output.
            <br />
            Revealing a value is not built.
          </>
        }
      >
        <div className="sec-tabs" role="tablist" aria-label="Environments">
          {(['all', 'dev', 'preview', 'prod'] as const).map((t) => (
            <button key={t} type="button" role="tab" aria-selected={tab === t} className={`sec-tab${tab === t ? ' on' : ''}`} onClick={() => setTab(t)}>
              {t === 'all' ? 'All' : ENV_WORDS[t]} <span className="acct-count">{counts[t]}</span>
            </button>
          ))}
        </div>
        <ErrorBoundary>
          <table className="acct-table sec-table">
            <thead>
              <tr>
                <th>Name</th>
                <th>Value</th>
                <th>Where</th>
                <th>Lock</th>
                <th aria-label="Actions" />
              </tr>
            </thead>
            <tbody>
              {!data && !list.error && (
                <tr>
                  <td colSpan={5} className="acct-quiet">
                    Reading the secrets
                  </td>
                </tr>
              )}
              {data && shown.length === 0 && (
                <tr>
                  <td colSpan={5} className="acct-quiet">
                    {emptyText(tab)}
                  </td>
                </tr>
              )}
              {shown.map((s) => (
                <SecretRow key={`${s.environment}/${s.name}`} projectId={projectId} secret={s} admin={admin} lock={data!.prodLock} onOpen={setOpen} />
              ))}
            </tbody>
          </table>
        </ErrorBoundary>
      </Section>
      {open?.kind === 'add' && (
        <SecretDialog projectId={projectId} projectName={projectName} admin={admin} startEnv={startEnv} onClose={() => setOpen(null)} onSaved={(title) => notice({ title })} />
      )}
      {open?.kind === 'change' && (
        <SecretDialog
          projectId={projectId}
          projectName={projectName}
          admin={admin}
          change={{ name: open.secret.name, environment: open.secret.environment }}
          startEnv={open.secret.environment}
          onClose={() => setOpen(null)}
          onSaved={(title) => notice({ title })}
        />
      )}
      {open?.kind === 'delete' && (
        <DeleteSecretDialog projectId={projectId} name={open.secret.name} environment={open.secret.environment} onClose={() => setOpen(null)} onDone={() => notice({ title: `${open.secret.name} deleted` })} />
      )}
      {open?.kind === 'import' && <ImportDialog projectId={projectId} admin={admin} startEnv={startEnv} onClose={() => setOpen(null)} />}
    </div>
  );
}

function SecretRow({ projectId, secret, admin, lock, onOpen }: { projectId: string; secret: Secret; admin: boolean; lock: ProdLock; onOpen: (open: Open) => void }) {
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

function LockSection({ projectId, secrets, lock, admin }: { projectId: string; secrets: Secret[]; lock: ProdLock; admin: boolean }) {
  const { confirm, dialog } = usePasskeyConfirm();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const choose = async (to: ProdLock) => {
    if (to === lock || busy) return;
    setError(null);
    setBusy(true);
    try {
      let passkey = null;
      if (loosens(lock, to)) {
        passkey = await confirm({ type: 'lock', project_id: projectId, lock: to });
        if (!passkey) return;
      }
      await api.setProdLock(projectId, to, passkey);
      notice({ title: to === 'off' ? 'Prod is no longer locked' : 'Prod\u2019s lock changed' });
    } catch (e) {
      setError(passkeyFailure(e, 'Could not change the lock.'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Section title="Lock Prod secrets" about="A locked secret is opened for one session only after a workspace admin approves with a passkey.">
      <p className="muted sec-who">{admin ? 'changing it needs your passkey' : 'only an admin changes it'}</p>
      <div className="sec-lock" role="radiogroup" aria-label="Lock Prod secrets">
        {lockChoices(secrets).map((c) => (
          <button
            key={c.value}
            type="button"
            role="radio"
            aria-checked={lock === c.value}
            className={`sec-lock-choice${lock === c.value ? ' on' : ''}`}
            disabled={!admin || busy}
            title={admin ? undefined : PROD_TIP}
            onClick={() => void choose(c.value)}
          >
            <strong>{c.label}</strong>
            <span className="muted">{c.note}</span>
          </button>
        ))}
      </div>
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
      {dialog}
    </Section>
  );
}

function useNow(ms: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const t = setInterval(() => setNow(Date.now()), ms);
    return () => clearInterval(t);
  }, [ms]);
  return now;
}

function RequestsSection({ requests, admin, sessionAt }: { requests: SecretRequest[]; admin: boolean; sessionAt: (sessionId: string) => string }) {
  const now = useNow(30_000);
  return (
    <Section title="Asking now and open" about={requestCounts(requests)}>
      <ul className="sec-requests">
        {requests.map((r) => (
          <li key={r.id} className="sec-request">
            <ErrorBoundary>{r.state === 'asking' ? <Asking request={r} admin={admin} now={now} to={sessionAt(r.sessionId)} /> : <Opened request={r} admin={admin} now={now} to={sessionAt(r.sessionId)} />}</ErrorBoundary>
          </li>
        ))}
      </ul>
    </Section>
  );
}

function useClose(request: SecretRequest, failure: string) {
  const [error, setError] = useState<string | null>(null);
  const busy = useRef(false);
  const close = () => {
    if (busy.current) return;
    busy.current = true;
    setError(null);
    api.closeSecretRequest(request.id).then(
      () => (busy.current = false),
      (e: unknown) => {
        busy.current = false;
        setError(passkeyFailure(e, failure));
      },
    );
  };
  return { close, error };
}

function Asking({ request, admin, now, to }: { request: SecretRequest; admin: boolean; now: number; to: string }) {
  const { me } = useFrame();
  const { approve, asking, error, dialog } = useApproveSecrets();
  const [attempt, setAttempt] = useState(0);
  const deny = useClose(request, 'That did not go through.');
  const owner = firstName(request.owner?.display_name) || 'Someone';
  const mayDeny = admin || request.owner?.id === me.user.id;
  return (
    <div className="sec-req">
      <div className="sec-req-head">
        <SessionName request={request} to={to} />
        <span className="muted">{`${owner}'s session · on ${request.machine ?? 'a machine'} · ${relativeTime(request.askedAt, now)}`}</span>
      </div>
      <dl className="sec-facts">
        <dt>For</dt>
        <dd className="mono">{request.command || 'a command'}</dd>
        <dt>Asks to read</dt>
        <dd>
          {ENV_WORDS[request.environment]} · {asksToRead(request)}
        </dd>
      </dl>
      {request.note && (
        <p className="sec-note">
          “{request.note}” <span className="muted">Note written by the agent</span>
        </p>
      )}
      <p className="muted">Opens for this session only. Ends 1 hour after its last use, and you can revoke it sooner.</p>
      <div className="sec-req-acts">
        {mayDeny && (
          <button type="button" className="btn ghost sm" onClick={deny.close}>
            Deny
          </button>
        )}
        {admin && (
          <HoldButton
            key={attempt}
            className="sm"
            disabled={asking}
            label="Approve with passkey"
            onApprove={() =>
              void approve(request.id).then((ok) => {
                if (ok) notice({ title: `Approved ${owner}'s session for ${ENV_WORDS[request.environment]}` });
                else setAttempt((n) => n + 1);
              })
            }
          />
        )}
      </div>
      {(error || deny.error) && (
        <p className="err" role="alert">
          {error ? (error === 'The passkey did not answer.' ? 'Could not approve it.' : error) : deny.error}
        </p>
      )}
      {dialog}
    </div>
  );
}

function Opened({ request, admin, now, to }: { request: SecretRequest; admin: boolean; now: number; to: string }) {
  const { me } = useFrame();
  const revoke = useClose(request, 'That did not go through.');
  const mayRevoke = admin || request.owner?.id === me.user.id;
  return (
    <div className="sec-req">
      <div className="sec-req-head">
        <SessionName request={request} to={to} />
        <span className="muted">{`on ${request.machine ?? 'a machine'} · ${ENV_WORDS[request.environment]} · ${endsIn(request.endsAt, now)}`}</span>
      </div>
      {mayRevoke && (
        <div className="sec-req-acts">
          <button type="button" className="btn sm" onClick={revoke.close}>
            Revoke
          </button>
        </div>
      )}
      {revoke.error && (
        <p className="err" role="alert">
          {revoke.error}
        </p>
      )}
    </div>
  );
}

function SessionName({ request, to }: { request: SecretRequest; to: string }) {
  // A session the reader may not open comes without its title, and without a link.
  return request.sessionTitle === null ? <strong>{sessionName(request)}</strong> : <AppLink className="sec-req-session" to={to}>{sessionName(request)}</AppLink>;
}
