// The signed-in frame: rail, main view, right-hand panel, palette, shortcuts, notices and tooltips.
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { InboxAnswer, Me, Project, Workspace } from '../api/types.ts';
import { prefs } from '../prefs/preferences.ts';
import { signal } from '../prefs/signals.ts';
import { NoticeHost } from '../ui/NoticeHost.tsx';
import { ReachBanner } from './ReachBanner.tsx';
import { OverlayScrollbars } from '../ui/OverlayScrollbars.tsx';
import { TooltipLayer } from '../ui/TooltipLayer.tsx';
import { WindowButtons } from '../../desktop/WindowButtons.tsx';
import { DEFAULT_LAYOUT } from '../../desktop/layout.ts';
import { useButtonLayout } from '../../desktop/use-button-layout.ts';
import { platform, windowControls } from '../../desktop/window-controls.ts';
import { goTo, newTask, openSettings } from './commands.ts';
import { FrameContext, FrameInboxContext, type FrameApi, type PanelDetails } from './frame-context.ts';
import { Palette } from './Palette.tsx';
import { Panel, type PanelSide } from './Panel.tsx';
import { panelExists } from './panel-rules.ts';
import { usePanelState } from './panel-state.ts';
import type { Member } from './palette-items.ts';
import { switcherComponent } from './place-registry.ts';
import { InviteHost } from '../../projects/people/InviteHost.tsx';
import { NewTaskHost } from '../../projects/tasks/new/NewTaskHost.tsx';
import { railProject, routePlace } from './rail-model.ts';
import { inboxCount as countInbox } from '../routes/title.ts';
import { Rail } from './Rail.tsx';
import { navigate } from '../routes/navigate.ts';
import { routes } from '../routes/builders.ts';
import { viewKind, type Route } from '../routes/route.ts';
import type { ShortcutAction } from './shortcut-keys.ts';
import { ShortcutsDialog } from './ShortcutsDialog.tsx';
import { useFold } from './use-fold.ts';
import { useOverlayDismiss } from './use-overlay-dismiss.ts';
import { useShortcuts } from './use-shortcuts.ts';
import { useRailDots } from './use-rail-dots.ts';

// Computer notices load apart: nothing else in the frame needs them.
const NoticesHost = lazy(() => import('../../projects/inbox/notices/NoticesHost.tsx').then((m) => ({ default: m.NoticesHost })));

interface FrameProps {
  me: Me;
  workspace: Workspace;
  projects: Project[];
  members: Member[];
  inbox: InboxAnswer | null;
  reloadProjects: () => Promise<void>;
  route: Route;
  placeTitle: string;
  heading: string;
  children: ReactNode;
}

export function Frame({ me, workspace, projects, members, inbox, reloadProjects, route, placeTitle, heading, children }: FrameProps) {
  const area = useRef<HTMLDivElement>(null);
  const fold = useFold(area);
  const [palette, setPalette] = useState(false);
  const [shortcuts, setShortcuts] = useState(false);
  const [switcher, setSwitcher] = useState(false);
  const Switcher = switcherComponent();
  const [details, setDetails] = useState<PanelDetails | null>(null);
  const [side, setSide] = useState<PanelSide>('own');
  const layout = useButtonLayout();

  const project = route.name === 'project' ? projects.find((p) => p.key === route.key) ?? null : null;
  const draft = project?.status === 'draft';
  const kind = viewKind(route);
  const panel = usePanelState(kind, fold.foldPanel);
  const exists = panelExists(route, draft);
  const shown = exists && !panel.away && !panel.hidden;
  const railAt = railProject(route, prefs.lastProject(), projects);
  const count = countInbox(inbox);
  const dots = useRailDots(workspace.id, railAt);
  const admin = workspace.role === 'admin';
  const mayInvite = admin;
  const at = { slug: workspace.slug, projectKey: railAt?.key ?? null };

  // The rail starts shown on every start, whatever an earlier run stored: nothing in the frame hides
  // it, so a stored "hidden" would leave no way back. The key follows what shows.
  useEffect(() => prefs.setSidebarHidden(false), []);

  useOverlayDismiss(area, fold.foldPanel && panel.overlay !== 'closed', () => panel.setOverlay('closed'));

  const togglePanel = useCallback(() => {
    if (!exists) return;
    if (fold.foldPanel && !panel.away) panel.setOverlay(panel.overlay === 'closed' ? 'agent' : 'closed');
    else panel.toggleAway();
  }, [exists, fold.foldPanel, panel]);

  const frameApi: FrameApi = useMemo(
    () => ({
      me,
      workspace,
      projects,
      members,
      route,
      project,
      inbox,
      inboxCount: count,
      reloadProjects,
      openPalette: () => setPalette(true),
      openShortcuts: () => setShortcuts(true),
      togglePanel,
      hidePanel: panel.hide,
      showDetails: panel.showDetails,
      setPanelDetails: setDetails,
    }),
    [me, workspace, projects, members, route, project, inbox, count, reloadProjects, togglePanel, panel.hide, panel.showDetails],
  );

  useShortcuts((action: ShortcutAction) => {
    switch (action.kind) {
      case 'palette': return setPalette((o) => !o);
      case 'switcher': return setSwitcher((o) => !o);
      // A project admin may add people too; the dialog decides once it knows.
      case 'invite': return signal('invite', project?.id);
      case 'panel': return togglePanel();
      case 'settings': return openSettings(at);
      case 'workspace': {
        const w = me.workspaces[action.index];
        if (w) navigate(routes.workspace(w.slug));
        return;
      }
      case 'shortcuts': return setShortcuts(true);
      case 'go': return goTo(action.place, at);
      case 'new-task': return newTask(at, { fromKey: true });
    }
  });

  const overlayOpen = fold.foldPanel && panel.overlay !== 'closed' && exists;
  const panelVisible = exists && (fold.foldPanel ? overlayOpen : shown);
  const panelSide: PanelSide = overlayOpen ? (panel.overlay === 'agent' ? 'agent' : 'own') : side;
  const classes = [
    'app',
    fold.foldPanel ? 'narrow fold-r' : !panelVisible ? 'fold-r' : '',
    overlayOpen ? 'insp-over' : '',
    overlayOpen && panel.overlay === 'agent' ? 'agent-over' : '',
    fold.short ? 'short' : '',
  ];
  const right = platform === 'windows' ? DEFAULT_LAYOUT.right : platform === 'linux' ? layout.right : [];

  return (
    <FrameContext.Provider value={frameApi}>
      <FrameInboxContext.Provider value={inbox}>
        <div ref={area} className={classes.filter(Boolean).join(' ')} style={{ ['--panel-w' as string]: `${panel.width}px` }}>
          <Rail project={railAt} place={routePlace(route, draft)} dots={dots} onSwitcher={() => setSwitcher((o) => !o)} />
          <div className="wash-drag" data-drag-region="deep" aria-hidden />
          <main className="main">
            <h1 className="sr-only">{heading}</h1>
            {children}
            {exists && !panelVisible && (
              <button
                type="button"
                className="btn sm ask-agent"
                data-overlay-opener=""
                onClick={() => (panel.away ? panel.bringBack() : fold.foldPanel ? panel.setOverlay('agent') : panel.showDetails())}
              >
                {panel.away || fold.foldPanel ? 'Ask your agent' : 'Show details'}
              </button>
            )}
          </main>
          {panelVisible && (
            <Panel
              details={details}
              side={panelSide}
              onSide={(s) => (overlayOpen ? panel.setOverlay(s) : setSide(s))}
              width={panel.width}
              max={panel.max}
              onWidth={panel.setWidth}
              onKeepWidth={panel.keepWidth}
              onHide={panel.hide}
              placeTitle={placeTitle}
            />
          )}
          {windowControls.drawsButtons && right.length > 0 && <WindowButtons buttons={right} className="wc" />}
          <NoticeHost />
          <ReachBanner />
          <TooltipLayer />
          <OverlayScrollbars />
        </div>
        {palette && (
          <Palette
            workspaceId={workspace.id}
            workspaceName={workspace.name}
            context={{
              slug: workspace.slug,
              userId: me.user.id,
              projects,
              members,
              projectKey: at.projectKey,
              inboxCount: count,
              mayInvite,
              panelExists: exists,
              panelShown: panelVisible,
            }}
            onTogglePanel={togglePanel}
            onClose={() => setPalette(false)}
          />
        )}
        {shortcuts && <ShortcutsDialog onClose={() => setShortcuts(false)} />}
        {/* Listens from the first frame on, so an early Ctrl+I is not lost to a loading chunk. */}
        <InviteHost />
        <NewTaskHost />
        <Suspense fallback={null}>
          <NoticesHost />
        </Suspense>
        {switcher && Switcher && (
          <Switcher
            workspace={workspace}
            projects={projects}
            workspaces={me.workspaces}
            anchor={area.current?.querySelector<HTMLElement>('.rail-tile') ?? null}
            onClose={() => setSwitcher(false)}
          />
        )}
      </FrameInboxContext.Provider>
    </FrameContext.Provider>
  );
}
