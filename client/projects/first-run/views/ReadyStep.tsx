// All set: what was set up, three ways on, and the way into the project.
import { routes } from '../../../core/routes/builders.ts';
import { NEXT_STEPS, readyLead, readySummary } from '../rules/ready.ts';
import type { StepProps } from './guide-context.ts';
import { Actions, SideNotes } from './StepHead.tsx';

export function ReadyStep({ workspace, facts, projects, made, leave }: StepProps) {
  const key = (made ?? projects.find((p) => p.status !== 'draft'))?.key ?? null;
  const open = (tab: 'home' | 'context' | 'tasks', query = '') => {
    if (key) void leave(routes.project(workspace.slug, key, tab) + query);
    else void leave(routes.projects(workspace.slug));
  };
  return (
    <section className="fr-step-body">
      <header className="fr-head">
        <p className="fr-kicker">All set</p>
        <h1>{`${workspace.name} is ready`}</h1>
        <p className="fr-lead">{readyLead(facts)}</p>
      </header>
      <dl className="fr-summary">
        {readySummary(facts).map((r) => (
          <div key={r.label}>
            <dt>{r.label}</dt>
            <dd>
              <strong>{r.value}</strong>
              {r.detail && <span className="hint">{r.detail}</span>}
            </dd>
          </div>
        ))}
      </dl>
      {facts.project && (
        <div className="fr-next">
          {NEXT_STEPS.map((n) => (
            <button
              key={n.id}
              type="button"
              className="fr-next-card"
              onClick={() => (n.id === 'ask' ? open('home') : n.id === 'context' ? open('context') : open('tasks', '?new=1'))}
            >
              <strong>{n.title}</strong>
              <span className="hint">{n.text}</span>
            </button>
          ))}
        </div>
      )}
      <SideNotes notes={[['Come back any time', 'Machines, agents and people are all in Settings.']]} />
      <Actions>
        <button type="button" className="btn pri" onClick={() => open('home')}>
          {facts.project ? `Open ${facts.project.name}` : `Open ${workspace.name}`}
        </button>
      </Actions>
    </section>
  );
}
