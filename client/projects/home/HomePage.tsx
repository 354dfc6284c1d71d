// A project's Home tab: the header with search, New session and the project menu, the welcome card
// for someone just added, the four figures, what agents finished, and what runs now.
import { useMemo, useState } from 'react';
import { Box, Check, Ellipsis, LoaderCircle, Pause, Plus, Search, Settings } from 'lucide-react';
import type { Project } from '../../core/api/types.ts';
import { useNow } from '../../core/clock/use-now.ts';
import { useFrame } from '../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../core/frame/place-registry.ts';
import { PlaceView } from '../../core/frame/PlaceView.tsx';
import { modKey } from '../../core/frame/shortcut-keys.ts';
import { prefs } from '../../core/prefs/preferences.ts';
import { routes } from '../../core/routes/builders.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { Menu, type MenuEntry } from '../../core/ui/Menu.tsx';
import { platform } from '../../desktop/window-controls.ts';
import { useMachines } from '../../agents/machines/views/use-machines.ts';
import { STATUS_INFO, statusLine, statusOf, type StatusIcon, type WorkingStatus } from '../shared/project-rules.ts';
import { FinishedChart } from './FinishedChart.tsx';
import { Figures } from './Figures.tsx';
import { NowBlock } from './NowBlock.tsx';
import { readPerson } from './people-read.ts';
import { changeStatus } from './status-change.ts';
import { useHomeSessions, useHomeWork, useProjectPeople, useSummary } from './use-home-data.ts';
import { WelcomeCard } from './WelcomeCard.tsx';
import { welcomeCard } from './welcome.ts';
import '../../assets/styles/sessions.css';
import '../../assets/styles/home.css';

export function StatusIconView({ icon, size = 13 }: { icon: StatusIcon; size?: number }) {
  switch (icon) {
    case 'pause':
      return <Pause size={size} aria-hidden />;
    case 'check':
      return <Check size={size} aria-hidden />;
    case 'box':
      return <Box size={size} aria-hidden />;
    default:
      return <LoaderCircle size={size} aria-hidden />;
  }
}

export function ProjectTile({ project, size = 'md' }: { project: Pick<Project, 'name' | 'color'>; size?: 'sm' | 'md' }) {
  return (
    <span className={`ptile ${size}`} style={{ background: project.color }} aria-hidden>
      {(project.name.trim()[0] ?? '?').toUpperCase()}
    </span>
  );
}

export function HomeTab({ workspace, project, label }: PlaceProps) {
  if (!project) return <PlaceView title={label} />;
  return <HomePage key={project.id} project={project} slug={workspace.slug} />;
}

function HomePage({ project, slug }: { project: Project; slug: string }) {
  const frame = useFrame();
  const now = useNow();
  const me = frame.me.user;
  const guest = frame.workspace.role === 'guest';
  const sessions = useHomeSessions(project.id);
  const work = useHomeWork(project.id);
  const summary = useSummary(frame.workspace.id, project.id, `${work.data?.last_seq ?? ''}|${project.last_seq}|${frame.inboxCount}`);
  const people = useProjectPeople(project.id);
  const { machines } = useMachines();
  const [menuAt, setMenuAt] = useState<HTMLElement | null>(null);
  const items = useMemo(() => sessions.data?.sessions ?? [], [sessions.data]);
  const [shut, setShut] = useState(() => prefs.welcomeShut(project.id));

  const mine = people.state === 'read' ? people.people.people.map((p) => readPerson(p, frame.members.map((m) => m.user))).find((p) => p.id === me.id) : undefined;
  const welcome = welcomeCard({
    me,
    projectName: project.name,
    goal: project.goal ?? '',
    addedAt: mine?.added_at ?? null,
    addedBy: mine?.added_by ?? null,
    hasMachine: (machines?.length ?? 0) > 0,
    ready: typeof summary?.ready === 'number' ? summary.ready : null,
    shut,
    now,
  });

  const status = statusOf(project.status);
  const setStatus = (next: WorkingStatus) => void changeStatus(project, next, frame.reloadProjects);
  const statusEntry = (s: WorkingStatus): MenuEntry => ({
    label: STATUS_INFO[s].word,
    note: STATUS_INFO[s].note,
    icon: <StatusIconView icon={STATUS_INFO[s].icon} />,
    checked: status === s,
    run: () => setStatus(s),
  });
  const menu: MenuEntry[] = [
    { kind: 'heading', label: 'Project status' },
    statusEntry('in_progress'),
    statusEntry('paused'),
    statusEntry('completed'),
    { kind: 'separator' },
    statusEntry('archived'),
    { kind: 'separator' },
    { label: 'Project settings', icon: <Settings size={13} aria-hidden />, run: () => navigate(routes.general(slug, project.key)) },
  ];

  const lead = (
    <span className="home-crumb">
      <ProjectTile project={project} size="sm" />
      <span className="home-crumb-name">{project.name}</span>
      <span className="home-crumb-sep" aria-hidden>
        /
      </span>
    </span>
  );
  const tools = (
    <>
      {status !== 'in_progress' && <span className={`pill sm ${status === 'paused' ? 'warn' : ''}`}>{statusLine(project)}</span>}
      <button type="button" className="btn sm ghost home-search" onClick={frame.openPalette} aria-label={`Search ${project.name}`}>
        <Search size={13} aria-hidden />
        <span>Search {project.name}</span>
        <kbd className="hint-keys">{modKey(platform === 'macos')} K</kbd>
      </button>
      <button type="button" className="btn sm pri" onClick={() => navigate(routes.newSession(slug, project.key))}>
        <Plus size={13} aria-hidden />
        New session
      </button>
      {!guest && (
        <button type="button" className="icon-btn" aria-label="Project menu" aria-haspopup="menu" onClick={(e) => setMenuAt(e.currentTarget)}>
          <Ellipsis size={15} aria-hidden />
        </button>
      )}
    </>
  );

  return (
    <PlaceView title="Home" lead={lead} tools={tools}>
      <div className="home">
        {welcome && (
          <WelcomeCard
            card={welcome}
            onClose={() => {
              prefs.shutWelcome(project.id);
              setShut(true);
            }}
            onGo={(to) =>
              navigate(to === 'machines' ? routes.settings(slug, 'machines') : routes.project(slug, project.key, to === 'context' ? 'context' : 'tasks'))
            }
          />
        )}
        <Figures
          project={project}
          slug={slug}
          items={sessions.data ? items : null}
          completedAt={work.data?.completedAt ?? null}
          inbox={frame.inbox}
          summary={summary}
          now={now}
        />
        <FinishedChart
          reportsAt={work.data?.reportsAt ?? null}
          items={sessions.data ? items : null}
          meId={me.id}
          onReview={() => navigate(routes.inbox(slug, project.key))}
          now={now}
        />
        <NowBlock project={project} slug={slug} items={sessions.data ? items : null} error={sessions.error} meId={me.id} now={now} />
      </div>
      {menuAt && <Menu anchor={menuAt} label="Project menu" entries={menu} onClose={() => setMenuAt(null)} />}
    </PlaceView>
  );
}
