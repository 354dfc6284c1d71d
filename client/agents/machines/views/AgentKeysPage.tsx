// The Agent keys page: which agent is signed in on which machine, as each runner last told us.
import { api } from '../../../core/api/catalogue.ts';
import { PageHead, Section } from '../../../core/account/PageHead.tsx';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { AppLink } from '../../../core/routes/AppLink.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { agentKeysTable, signInHint } from '../rules/index.ts';
import { TEAM_MACHINES_FAILED, useMachineList, useMachines } from './use-machines.ts';
import '../../../assets/styles/sessions.css';

export function AgentKeysPage({ workspace }: PlaceProps) {
  const frame = useFrame();
  const mine = useMachines();
  const team = useMachineList(() => api.teamMachines(workspace.id), TEAM_MACHINES_FAILED, workspace.id);
  const personal = (mine.machines ?? []).filter((m) => !m.workspace_id);
  const table = agentKeysTable(team.machines ?? [], personal, frame.me.user.id);
  const all = [...(team.machines ?? []), ...personal];
  return (
    <div className="acct-page">
      <PageHead title="Agent keys" error={mine.error ?? team.error} actions={<AppLink className="btn sm" to={routes.settings(workspace.slug, 'machines')}>Open Machines</AppLink>} />
      <div className="acct-note">Runs use the agent sign-ins on their machine.</div>
      <Section title="Agents on each machine" about="as each runner last told us">
        {!mine.machines ? (
          <p className="muted">Reading your machines</p>
        ) : table.rows.length === 0 ? (
          <p className="muted">No machine yet. Add one in Machines.</p>
        ) : (
          <div className="akeys" role="table" aria-label="Agents on each machine" style={{ ['--cols' as string]: table.columns.replace('minmax(0, 1fr)', 'minmax(170px, 1fr)') }}>
            <div className="akeys-row head" role="row">
              <span role="columnheader">Machine</span>
              {table.agents.map((a) => (
                <span key={a.id} role="columnheader">
                  {a.name}
                </span>
              ))}
            </div>
            {table.rows.map((row) => (
              <div key={row.machine.id} className="akeys-row" role="row">
                <span role="cell">
                  {row.machine.name} {row.tag && <span className="chip">{row.tag}</span>}
                </span>
                {row.cells.map((cell, i) => (
                  <span key={i} role="cell">
                    {cell === 'signed in' ? (
                      <>
                        <span className="pill run">signed in</span> {row.whose && <span className="muted">{row.whose}</span>}
                      </>
                    ) : (
                      <span className="pill plain">not signed in</span>
                    )}
                  </span>
                ))}
              </div>
            ))}
          </div>
        )}
      </Section>
      <Section title="Signing an agent in" about="Sign an agent in on the machine itself, with the agent’s own command. The runner tells us within a minute.">
        <div className="term-line">
          <code>
            <span className="muted">$</span> claude login
          </code>
          <span className="muted">{signInHint(all)}</span>
        </div>
      </Section>
    </div>
  );
}
