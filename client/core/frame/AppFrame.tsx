// The signed-in application: picks the workspace for the address, loads it, and shows the screen
// of the route inside the frame.
import { useEffect } from 'react';
import type { Me, Project, Workspace } from '../api/types.ts';
import { prefs } from '../prefs/preferences.ts';
import { TitleBar } from '../../desktop/TitleBar.tsx';
import { shellFlag } from '../../desktop/window-controls.ts';
import { fallbackWorkspace, routeWorkspace, workspaceLanding } from './choose.ts';
import { Frame } from './Frame.tsx';
import { pageTitle, routeLabel } from './place-title.ts';
import { FrameState, PlaceView } from './PlaceView.tsx';
import { inboxCount } from './rail-model.ts';
import { navigate, useLocation } from './routing/navigate.ts';
import { canonicalProjectPath, parseRoute, paths, type Route } from './routing/route.ts';
import { SettingsFrame } from './SettingsFrame.tsx';
import { useWorkspaceData } from './workspace-data.ts';

export function AppFrame({ me }: { me: Me }) {
  const { path, search } = useLocation();
  const route = parseRoute(path, search);
  const canonical = canonicalProjectPath(path);
  const workspace = routeWorkspace(route, me);
  const fallback = workspace ? null : fallbackWorkspace(me, prefs.lastWorkspace());

  useEffect(() => {
    if (canonical) navigate(canonical + search, { replace: true });
    else if (route.name === 'auth') navigate('/', { replace: true });
    else if (!workspace && fallback && route.name !== 'connect') navigate(paths.workspace(fallback.slug), { replace: true });
  }, [canonical, search, route.name, workspace, fallback]);

  if (me.workspaces.length === 0) return <FullPage title="Set up your workspace" />;
  if (route.name === 'connect') return <FullPage title="Connect this browser" />;
  if (!workspace) return <FullPage title="" state="Opening your workspace" />;
  return <WorkspaceScreens me={me} workspace={workspace} route={route} />;
}

function FullPage({ title, state }: { title: string; state?: string }) {
  useEffect(() => {
    if (!shellFlag) document.title = 'Dovrel Dore';
  }, []);
  return (
    <div className="full">
      <TitleBar />
      {state ? <FrameState title={state} /> : <div className="place-blank"><h1 className="place-title">{title}</h1></div>}
    </div>
  );
}

function WorkspaceScreens({ me, workspace, route }: { me: Me; workspace: Workspace; route: Route }) {
  const { load, inbox } = useWorkspaceData(workspace.id);
  const projects = load.state === 'ready' ? load.projects : null;
  const landing = route.name === 'workspace' && projects ? workspaceLanding(workspace.slug, projects, prefs.firstRunSkipped(workspace.id)) : null;
  const project = route.name === 'project' && projects ? projects.find((p) => p.key === route.key) ?? null : null;
  const label = routeLabel(route);
  const count = inboxCount(inbox);

  useEffect(() => {
    prefs.setLastWorkspace(workspace.slug);
    if (route.name === 'project') prefs.setLastProject(route.key);
  }, [workspace.slug, route]);

  useEffect(() => {
    if (landing?.kind === 'go') navigate(landing.address, { replace: true });
  }, [landing?.kind, landing && 'address' in landing ? landing.address : null]);

  useEffect(() => {
    if (!shellFlag) document.title = pageTitle(label, project?.name ?? workspace.name, count);
  }, [label, project?.name, workspace.name, count]);

  if (load.state === 'loading') return <FullPage title="" state="Loading" />;
  if (load.state === 'failed') {
    return (
      <div className="full">
        <TitleBar />
        <FrameState title="Could not load this workspace" detail={load.message} tone="fail" />
      </div>
    );
  }
  if (landing?.kind === 'first-run') return <FullPage title="Set up your workspace" />;

  return (
    <Frame me={me} workspace={workspace} projects={load.projects} members={load.members} inbox={inbox} route={route} placeTitle={label || workspace.name}>
      <RouteView route={route} workspace={workspace} projects={load.projects} project={project} label={label} />
    </Frame>
  );
}

function RouteView({ route, workspace, projects, project, label }: { route: Route; workspace: Workspace; projects: Project[]; project: Project | null; label: string }) {
  if (route.name === 'settings') return <SettingsFrame slug={workspace.slug} page={route.page} routeKey={route.key} projects={projects} />;
  if (route.name === 'project') {
    if (!project) return <PlaceView title={route.key}><FrameState title="That project does not exist, or you cannot open it" /></PlaceView>;
    if (project.status === 'draft') return <PlaceView title={project.name} />;
    return <PlaceView title={label} />;
  }
  if (route.name === 'workspace') return <FrameState title="Opening your workspace" />;
  return <PlaceView title={label || workspace.name} />;
}
