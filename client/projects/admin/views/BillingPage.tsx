// Billing: the plan of a self-hosted server, and what the workspace used this month (admins only).
import { useCallback, useMemo } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { PageHead, Section } from '../../../core/account/PageHead.tsx';
import { useLoad } from '../../../core/account/use-load.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import type { Workspace } from '../../../core/api/types.ts';
import { costByProject, figures, monthSoFar, readUsage, TICKS, type Figure, type Usage } from '../model/usage.ts';
import '../../../assets/styles/account.css';
import '../../../assets/styles/admin.css';

export function BillingPage({ workspace }: PlaceProps) {
  return (
    <div className="acct-page adm">
      <PageHead title="Billing" />
      <Section title="Plan">
        <div className="adm-plan">
          <div className="adm-plan-name">
            Self-hosted <span className="pill run">Free</span>
          </div>
          <p className="acct-about">This server is hosted by {workspace.name}.</p>
          <p className="acct-about">A self-hosted server is free, for any number of people. Paying is not built.</p>
        </div>
      </Section>
      {workspace.role === 'admin' ? (
        <AdminUsage workspace={workspace} />
      ) : (
        <Section title="This month" about="From the 1st at 00:00 UTC. Only workspace admins see this page.">
          <p className="acct-quiet">Only admins of {workspace.name} see what it used.</p>
        </Section>
      )}
    </div>
  );
}

function AdminUsage({ workspace }: { workspace: Workspace }) {
  const load = useCallback(() => api.workspaceUsage(workspace.id).then(readUsage), [workspace.id]);
  const usage = useLoad<Usage>(load, 'What the workspace used could not be read.');
  const rows = useMemo(() => (usage.data ? costByProject(usage.data.bot_runs) : []), [usage.data]);
  return (
    <>
      <Section title="This month" about="From the 1st at 00:00 UTC. Only workspace admins see this page.">
        {usage.error ? (
          <div className="acct-banner" role="alert">
            {usage.error}
          </div>
        ) : (
          <p className="adm-range">{usage.data ? monthSoFar(usage.data.since, new Date()) : 'Reading'}</p>
        )}
        {usage.data && (
          <div className="adm-figures">
            {figures(usage.data, workspace.name).map((f) => (
              <FigureView key={f.label} figure={f} />
            ))}
          </div>
        )}
      </Section>
      {usage.data && (
        <Section title="Cost by project" about="agents that report none show none">
          <table className="acct-table" aria-label="Cost by project">
            <thead>
              <tr>
                <th>Where agents spent</th>
                <th>Runs</th>
                <th>Reported cost</th>
              </tr>
            </thead>
            <tbody>
              {rows.length === 0 ? (
                <tr>
                  <td colSpan={3} className="acct-quiet">
                    No bot has run this month.
                  </td>
                </tr>
              ) : (
                rows.map((r) => (
                  <tr key={r.project_name}>
                    <td>{r.project_name}</td>
                    <td>{r.runs}</td>
                    <td>{r.cost}</td>
                  </tr>
                ))
              )}
            </tbody>
          </table>
        </Section>
      )}
    </>
  );
}

function FigureView({ figure }: { figure: Figure }) {
  return (
    <div className="adm-figure" role="group" aria-label={figure.label}>
      <div className="adm-figure-label">{figure.label}</div>
      <div className="adm-figure-value">{figure.value}</div>
      <div className="adm-figure-sub muted">{figure.sub}</div>
      <div className="adm-ticks" aria-label={`${figure.ticks} of ${TICKS}`}>
        {Array.from({ length: TICKS }, (_, i) => (
          <span key={i} className={i < figure.ticks ? 'on' : undefined} />
        ))}
      </div>
    </div>
  );
}
