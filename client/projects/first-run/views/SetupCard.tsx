// "Finish setting up": on the project list after the first run was skipped, until it is closed or
// every step is true. "Open" goes back into the guide at that step.
import { useState } from 'react';
import { Check, X } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project, Workspace } from '../../../core/api/types.ts';
import { homeAgent } from '../../../core/prefs/local-choices.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { useSession } from '../../../core/signin/index.ts';
import { MACHINES_FAILED, useMachineList } from '../../../agents/machines/views/use-machines.ts';
import type { RunMachine } from '../rules/pick.ts';
import { setupFacts } from '../rules/facts.ts';
import { allDone, doneCount, outcome, STEPS, stepDone } from '../rules/steps.ts';
import { useInvitedAddresses, useMembers } from './use-run-data.ts';
import '../../../assets/styles/first-run.css';

export interface SetupCardProps {
  workspace: Workspace;
  projects: readonly Project[];
}

export function SetupCard({ workspace, projects }: SetupCardProps) {
  const { me } = useSession();
  const [hidden, setHidden] = useState(() => prefs.setupCardHidden(workspace.id));
  const wanted = prefs.firstRunSkipped(workspace.id) && !hidden;
  const admin = workspace.role === 'admin';
  const { machines } = useMachineList(wanted ? () => api.machines() : null, MACHINES_FAILED, wanted ? 'on' : 'off');
  const members = useMembers(wanted ? workspace.id : null);
  const invited = useInvitedAddresses(wanted && admin ? workspace.id : null);
  if (!wanted || !me || machines === null || members === null || (admin && invited === null)) return null;

  const facts = setupFacts({
    userId: me.user.id,
    workspace: { id: workspace.id, name: workspace.name, role: String(workspace.role) },
    machines: machines as unknown as RunMachine[],
    members,
    invited: invited ?? [],
    projects,
    made: null,
    pick: homeAgent(),
  });
  // It goes by itself once everything is true.
  if (allDone(facts)) return null;
  const done = doneCount(facts);
  const close = () => {
    prefs.hideSetupCard(workspace.id);
    setHidden(true);
  };
  return (
    <section className="fr-card" aria-label="Finish setting up">
      <header className="fr-card-head">
        <h2>Finish setting up</h2>
        <span className="fr-card-count">{`${done} of ${STEPS.length}`}</span>
        <button type="button" className="icon-btn" aria-label="Close" title="Close" onClick={close}>
          <X size={14} aria-hidden />
        </button>
      </header>
      <div className="fr-bar" role="progressbar" aria-label="Set-up progress" aria-valuemin={0} aria-valuemax={STEPS.length} aria-valuenow={done}>
        <span style={{ width: `${(done / STEPS.length) * 100}%` }} />
      </div>
      <ul className="fr-card-steps">
        {STEPS.map((s) =>
          stepDone(s.id, facts) ? (
            <li key={s.id} className="done">
              <Check size={14} aria-hidden className="fr-check" />
              <span>{`${s.label}: ${outcome(s.id, facts)}`}</span>
            </li>
          ) : (
            <li key={s.id}>
              <span className="fr-dot" aria-hidden />
              <span>{s.label}</span>
              <button type="button" className="btn sm" aria-label={`Open ${s.label}`} onClick={() => navigate(routes.setup(workspace.slug, s.id))}>
                Open
              </button>
            </li>
          ),
        )}
      </ul>
    </section>
  );
}
