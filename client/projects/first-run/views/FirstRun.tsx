// The first-run guide: the step list, the current step and what is being set up, side by side.
// Each step counts as done by what is true on the server; the address keeps the current step.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Check } from 'lucide-react';
import type { Project } from '../../../core/api/types.ts';
import type { FullScreenProps } from '../../../core/frame/place-registry.ts';
import { homeAgent, setHomeAgent } from '../../../core/prefs/local-choices.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { setupStep } from '../../../core/routes/screen.ts';
import { useSearch } from '../../../core/routes/use-route.ts';
import { useSession } from '../../../core/signin/index.ts';
import { ScreenBoundary } from '../../../core/frame/ScreenFailure.tsx';
import { TitleBar } from '../../../desktop/TitleBar.tsx';
import { Logo } from '../../../desktop/Logo.tsx';
import { useMachines } from '../../../agents/machines/views/use-machines.ts';
import type { Machine } from '../../../agents/machines/rules/index.ts';
import { setupFacts } from '../rules/facts.ts';
import { ownMachines, type RememberedPick, type RunMachine } from '../rules/pick.ts';
import { SIDE_INTRO, SIDE_NOTE, SIDE_TITLE, sideRows } from '../rules/side-column.ts';
import { nextStep, outcome, READY_LABEL, STEPS, stepDone, type GuideStep } from '../rules/steps.ts';
import { AgentStep } from './AgentStep.tsx';
import { ConnectStep } from './ConnectStep.tsx';
import type { StepProps } from './guide-context.ts';
import { PeopleStep } from './PeopleStep.tsx';
import { ProjectStep } from './ProjectStep.tsx';
import { ReadyStep } from './ReadyStep.tsx';
import { useMembers } from './use-run-data.ts';
import '../../../assets/styles/first-run.css';

export function FirstRun(props: FullScreenProps) {
  if (!props.workspace) return null;
  return <Guide {...props} workspace={props.workspace} />;
}

function Guide({ me, workspace, projects, reloadProjects }: FullScreenProps & { workspace: NonNullable<FullScreenProps['workspace']> }) {
  const session = useSession();
  const search = useSearch();
  const step: GuideStep = setupStep(search) ?? 'machine';
  const slug = workspace.slug;

  // The address keeps the step, so reloads and new projects leave the guide where it is.
  useEffect(() => {
    if (!setupStep(location.search)) navigate(routes.setup(slug, 'machine'), { replace: true });
  }, [slug]);

  const list = useMachines();
  const mine: Machine[] | null = list.machines ? (ownMachines(list.machines as unknown as RunMachine[], me.user.id) as unknown as Machine[]) : null;
  const firstSeen = useRef<Set<string> | null>(null);
  if (mine && !firstSeen.current) firstSeen.current = new Set(mine.map((m) => m.id));
  const members = useMembers(workspace.id);
  const [invited, setInvited] = useState<string[]>([]);
  const [made, setMade] = useState<Project | null>(null);
  const [pick, setPickState] = useState<RememberedPick | null>(() => homeAgent());
  const [typed, setTyped] = useState('');

  const facts = setupFacts({
    userId: me.user.id,
    workspace: { id: workspace.id, name: workspace.name, role: String(workspace.role) },
    machines: (list.machines ?? []) as unknown as RunMachine[],
    members: members ?? [],
    invited,
    projects: projects ?? [],
    made,
    pick,
  });

  const go = useCallback((to: GuideStep) => navigate(routes.setup(slug, to)), [slug]);
  const setPick = (p: RememberedPick) => {
    setHomeAgent(p);
    prefs.setSessionMachine(p.machineId);
    setPickState(p);
  };
  const leave = async (address: string) => {
    await reloadProjects?.();
    await session.refresh();
    navigate(address);
  };
  const skip = () => {
    prefs.skipFirstRun(workspace.id);
    navigate(routes.projects(slug));
  };

  const stepProps: StepProps = {
    me,
    workspace,
    facts,
    projects: projects ?? [],
    mine,
    machinesError: list.error,
    reloadMachines: list.reload,
    pick,
    setPick,
    invited,
    addInvited: (emails) => setInvited((old) => [...old, ...emails.filter((e) => !old.includes(e))]),
    made,
    setMade,
    setTyped,
    go,
    next: () => go(nextStep(step)),
    leave,
  };
  const justJoined = !!(facts.machine && firstSeen.current && !firstSeen.current.has(facts.machine.id));

  return (
    <div className="fr-page">
      <TitleBar />
      <div className="fr-guide">
        <nav className="fr-steps" aria-label="Setting up">
          <div className="fr-mark">
            <Logo size={22} />
            <span>Dovrel Dore</span>
          </div>
          <ol>
            {STEPS.map((s, i) => (
              <StepItem
                key={s.id}
                n={i + 1}
                label={s.label}
                done={stepDone(s.id, facts)}
                outcome={outcome(s.id, facts)}
                now={s.id === step}
                onOpen={s.id === 'workspace' ? null : () => go(s.id as GuideStep)}
              />
            ))}
            <StepItem n={6} label={READY_LABEL} done={false} outcome={null} now={step === 'ready'} onOpen={() => go('ready')} />
          </ol>
          <div className="fr-steps-foot">
            {step !== 'ready' && (
              <>
                <button type="button" className="btn sm" onClick={skip}>
                  Skip for now
                </button>
                <p className="hint">Kept on this device. Finish from the sidebar any time. </p>
              </>
            )}
            <p className="hint">
              {`Signed in as ${me.user.email}. `}
              <button type="button" className="fr-link" onClick={() => void session.signOut()}>
                Sign out
              </button>
            </p>
          </div>
        </nav>
        <main className="fr-main">
          <ScreenBoundary resetKey={step}>
            <CurrentStep step={step} props={stepProps} />
          </ScreenBoundary>
        </main>
        <aside className="fr-side" aria-label={SIDE_TITLE}>
          <h2>{SIDE_TITLE}</h2>
          <p className="hint">{SIDE_INTRO}</p>
          <ul>
            {sideRows(facts, { current: step, machineJustJoined: justJoined, projectTyped: typed }).map((r) => (
              <li key={r.id} className={r.done ? 'done' : undefined}>
                <span className="fr-side-mark" aria-hidden>
                  {r.done ? <Check size={13} /> : null}
                </span>
                <span className="fr-side-text">
                  <strong>{r.title}</strong>
                  <span>{r.detail}</span>
                </span>
                {r.now && <span className="pill acc sm">now</span>}
              </li>
            ))}
          </ul>
          <p className="fr-side-note">{SIDE_NOTE}</p>
        </aside>
      </div>
    </div>
  );
}

function StepItem({ n, label, done, outcome: text, now, onOpen }: { n: number; label: string; done: boolean; outcome: string | null; now: boolean; onOpen: (() => void) | null }) {
  const body = (
    <>
      <span className={`fr-num${done ? ' done' : ''}`} aria-hidden>
        {done ? <Check size={12} /> : n}
      </span>
      <span className="fr-step-text">
        <span className="fr-step-label">{label}</span>
        {done && text ? <span className="fr-step-out">{text}</span> : null}
      </span>
      {now && <span className="fr-now">now</span>}
    </>
  );
  return (
    <li className={`fr-step${now ? ' now' : ''}${done ? ' done' : ''}`} aria-current={now ? 'step' : undefined}>
      {onOpen ? (
        <button type="button" className="fr-step-btn" onClick={onOpen}>
          {body}
        </button>
      ) : (
        <div className="fr-step-btn">{body}</div>
      )}
    </li>
  );
}

function CurrentStep({ step, props }: { step: GuideStep; props: StepProps }) {
  switch (step) {
    case 'machine':
      return <ConnectStep {...props} />;
    case 'agent':
      return <AgentStep {...props} />;
    case 'people':
      return <PeopleStep {...props} />;
    case 'project':
      return <ProjectStep {...props} />;
    case 'ready':
      return <ReadyStep {...props} />;
  }
}
