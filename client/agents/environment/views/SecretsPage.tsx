// A project's Secrets page: the Prod lock, requests asking now and open, and the list of secrets by
// environment with its dialogs. Values are never shown: the server never sends one.
import { useState } from 'react';
import { MoreHorizontal } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { PageHead, Section } from '../../../core/account/PageHead.tsx';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { eventFilters } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { routes } from '../../../core/routes/builders.ts';
import { countsByEnv, emptyText, ENV_WORDS, parseSecrets, type SecretEnv } from '../model/secrets.ts';
import { DeleteSecretDialog, ImportDialog, SecretDialog } from './SecretDialogs.tsx';
import { LockSection } from './SecretsLock.tsx';
import { RequestsSection } from './SecretsAsks.tsx';
import { SecretRow, type Open } from './SecretRow.tsx';
import { ErrorBoundary } from './secrets-common.tsx';
import '../../../assets/styles/secrets.css';

type Tab = SecretEnv | 'all';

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
