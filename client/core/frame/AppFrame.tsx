// The signed-in application: the screen chosen for the route, inside the frame.
import { useEffect } from 'react';
import type { Me, Workspace } from '../api/types.ts';
import { prefs } from '../prefs/preferences.ts';
import { navigate } from '../routes/navigate.ts';
import { viewKind, type Route } from '../routes/route.ts';
import { chooseScreen, screenTexts, type Screen, type WorkspaceData } from '../routes/screen.ts';
import { mainHeading, pageTitle, routeLabel } from '../routes/title.ts';
import { inboxCount } from '../routes/title.ts';
import { useCanonicalAddress, usePath, useRoute, useSearch } from '../routes/use-route.ts';
import { TitleBar } from '../../desktop/TitleBar.tsx';
import { shellFlag } from '../../desktop/window-controls.ts';
import { Frame } from './Frame.tsx';
import { FrameState, PlaceView } from './PlaceView.tsx';
import { ScreenBoundary } from './ScreenFailure.tsx';
import { fullScreenFor, placeFor, type FullScreenKey, type FullScreenProps } from './place-registry.ts';
import { SettingsFrame } from './SettingsFrame.tsx';
import { useWorkspaceData, type WorkspaceLoad } from './workspace-data.ts';

function asData(load: WorkspaceLoad): WorkspaceData {
  if (load.state === 'ready') return { status: 'loaded', projects: load.projects, members: load.members };
  if (load.state === 'failed') return { status: 'failed', message: load.message };
  return { status: 'loading' };
}

export function AppFrame({ me }: { me: Me }) {
  useCanonicalAddress();
  const route = useRoute();
  const path = usePath();
  const search = useSearch();
  const slug = 'slug' in route ? route.slug : null;
  const named = me.workspaces.find((w) => w.slug === slug) ?? null;
  const { load, inbox, reloadProjects } = useWorkspaceData(named?.id ?? null);
  const choice = chooseScreen({
    route,
    me,
    data: asData(load),
    search,
    choices: { lastWorkspace: prefs.lastWorkspace(), lastProject: prefs.lastProject(), firstRunSkipped: (id) => prefs.firstRunSkipped(id) },
  });
  const { screen, workspace, replace } = choice;
  const rememberWorkspace = choice.remember?.workspace;
  const rememberProject = choice.remember?.project;
  const count = inboxCount(inbox);
  const projectName = screen.kind === 'project' || screen.kind === 'draft' ? screen.project.name : null;

  useEffect(() => {
    if (replace) navigate(replace, { replace: true });
  }, [replace]);
  useEffect(() => {
    if (rememberWorkspace) prefs.setLastWorkspace(rememberWorkspace);
    if (rememberProject) prefs.setLastProject(rememberProject);
  }, [rememberWorkspace, rememberProject]);
  useEffect(() => {
    if (!shellFlag) document.title = pageTitle(route, { projectName, workspaceName: workspace?.name, inboxCount: count });
  }, [route, projectName, workspace?.name, count]);

  if (screen.kind === 'workspace-setup' || screen.kind === 'first-run') {
    const projects = load.state === 'ready' ? load.projects : null;
    return <RegisteredFullScreen which={screen.kind} me={me} workspace={workspace} projects={projects} reloadProjects={reloadProjects} />;
  }
  if (screen.kind === 'connect') return <RegisteredFullScreen which="connect" me={me} workspace={null} projects={null} />;
  if (!workspace || screen.kind === 'opening') return <FullPage state={screenTexts.opening} />;
  if (load.state === 'loading' && screen.kind !== 'settings') return <FullPage state={screenTexts.loading} />;
  if (screen.kind === 'workspace-failed') return <FullPage state={screenTexts.workspaceFailed} detail={screen.message} fail />;
  if (load.state !== 'ready') return <FullPage state={screenTexts.loading} />;

  const label = routeLabel(route) ?? workspace.name;
  return (
    <Frame
      me={me}
      workspace={workspace}
      projects={load.projects}
      members={load.members}
      inbox={inbox}
      reloadProjects={reloadProjects}
      route={route}
      placeTitle={label}
      heading={mainHeading(route, projectName) || workspace.name}
    >
      <ScreenBoundary resetKey={path}>
        <ScreenView screen={screen} route={route} workspace={workspace} label={label} />
      </ScreenBoundary>
    </Frame>
  );
}

function RegisteredFullScreen({ which, ...props }: { which: FullScreenKey } & FullScreenProps) {
  const Screen = fullScreenFor(which);
  return (
    <ScreenBoundary resetKey={which}>
      {Screen ? <Screen {...props} /> : <FullPage title="Set up your workspace" />}
    </ScreenBoundary>
  );
}

function FullPage({ title, state, detail, fail }: { title?: string; state?: string; detail?: string; fail?: boolean }) {
  return (
    <div className="full">
      <TitleBar />
      {state ? (
        <FrameState title={state} detail={detail} tone={fail ? 'fail' : undefined} />
      ) : (
        <div className="place-blank">
          <h1 className="place-title">{title}</h1>
        </div>
      )}
    </div>
  );
}

function ScreenView({ screen, route, workspace, label }: { screen: Screen; route: Route; workspace: Workspace; label: string }) {
  switch (screen.kind) {
    case 'settings':
      return <SettingsFrame slug={workspace.slug} page={screen.page} project={screen.project} waiting={screen.waiting} known={screen.known} workspace={workspace} />;
    case 'no-such-project':
      return <PlaceView title={label}><FrameState title={screenTexts.noSuchProject} /></PlaceView>;
    case 'draft': {
      const Draft = placeFor('screen:draft');
      if (Draft) return <Draft key={screen.project.id} workspace={workspace} project={screen.project} view={null} page={null} label={label} />;
      return <PlaceView title={screen.project.name} />;
    }
    case 'projects': {
      const List = placeFor('screen:projects');
      if (List) return <List workspace={workspace} project={null} view={null} page={null} label={label} />;
      return <PlaceView key={viewKind(route)} title={label} />;
    }
    case 'inbox': {
      const Inbox = placeFor('screen:inbox');
      if (Inbox) return <Inbox key={screen.projectKey ?? ''} workspace={workspace} project={null} view={null} page={null} label={label} />;
      return <PlaceView key={viewKind(route)} title={label} />;
    }
    case 'loading':
      return <FrameState title={screenTexts.loading} />;
    case 'project': {
      const Place = placeFor(`tab:${screen.tab}`);
      if (Place) return <Place key={viewKind(route)} workspace={workspace} project={screen.project} view={screen.view} page={null} label={label} />;
      return <PlaceView key={viewKind(route)} title={label} />;
    }
    default:
      return <PlaceView key={viewKind(route)} title={label} />;
  }
}
