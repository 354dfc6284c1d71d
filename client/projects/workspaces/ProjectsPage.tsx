// The workspace's project list: status tabs, search, filters, display options and the cards.
import { useEffect, useMemo, useRef, useState } from 'react';
import { ListFilter, MoreHorizontal, Plus, Search, SlidersHorizontal, X } from 'lucide-react';
import '../../assets/styles/workspaces.css';
import { useFrame, useFrameInbox } from '../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../core/frame/place-registry.ts';
import { PlaceView } from '../../core/frame/PlaceView.tsx';
import { isTextField } from '../../core/frame/shortcut-keys.ts';
import { projectsDisplay, projectsFilter, setProjectsDisplay, setProjectsFilter } from '../../core/prefs/local-choices.ts';
import { PROJECT_FILTERS, type ProjectFilter, type ProjectsDisplay } from '../../core/prefs/shapes.ts';
import { AppLink } from '../../core/routes/AppLink.tsx';
import { routes } from '../../core/routes/builders.ts';
import { dropQueryParam, navigate, queryParam } from '../../core/routes/navigate.ts';
import { useSearch } from '../../core/routes/use-route.ts';
import { Menu, type MenuEntry } from '../../core/ui/Menu.tsx';
import { SetupCard } from '../first-run/SetupCard.tsx';
import { useProjectSummaries } from '../shared/use-project-summaries.ts';
import {
  displayDiffers,
  emptyState,
  FILTER_WORDS,
  guestEmptyText,
  listTabs,
  NONE_YET_TEXT,
  NONE_YET_TITLE,
  ORDER_CHOICES,
  orderOf,
  projectsOfTab,
  shownOfTotal,
  shownProjects,
  showsNewCard,
  statusQuery,
  stopShowingOnly,
} from './list-rules.ts';
import { NewProjectCard, ProjectCard } from './ProjectCard.tsx';
import { NewProjectDialog } from './NewProjectDialog.tsx';

type MenuAt = { kind: 'filter' | 'display' | 'page'; anchor: HTMLElement } | null;

/** "new=1" opens the New project dialog on its folder way, "new=compose" on its talk way. */
function newParam(): 'new' | 'compose' | null {
  const value = queryParam('new');
  return value === '1' ? 'new' : value === 'compose' ? 'compose' : null;
}

export function ProjectsPage({ workspace, label }: PlaceProps) {
  const frame = useFrame();
  const { projects, me } = frame;
  const search = useSearch();
  const status = statusQuery(search);
  const summaries = useProjectSummaries(workspace.id, projects, useFrameInbox());
  const byProject = summaries.byProject ?? new Map();
  const [text, setText] = useState('');
  const [filters, setFilters] = useState<ProjectFilter[]>(() => projectsFilter().on);
  const [display, setDisplayState] = useState<ProjectsDisplay>(() => projectsDisplay());
  const [menu, setMenu] = useState<MenuAt>(null);
  const [dialog, setDialog] = useState<'new' | 'compose' | null>(null);
  const find = useRef<HTMLInputElement>(null);
  const guest = workspace.role !== 'admin' && workspace.role !== 'member';
  const userId = me.user.id;
  const order = orderOf(display.order);

  useEffect(() => {
    const wanted = newParam();
    if (wanted === null) return;
    dropQueryParam('new');
    if (!guest) setDialog(wanted);
  }, [search, guest]);

  // F finds, outside text fields.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'f' && e.key !== 'F') return;
      if (e.ctrlKey || e.metaKey || e.altKey || e.defaultPrevented || isTextField(document.activeElement)) return;
      if (document.querySelector('.dlg-back, .pop-back')) return;
      e.preventDefault();
      find.current?.focus();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const setDisplay = (next: ProjectsDisplay | null) => {
    setProjectsDisplay(next);
    setDisplayState(projectsDisplay());
  };
  const changeFilters = (next: ProjectFilter[]) => {
    setProjectsFilter(next.length ? next : null);
    setFilters(next);
  };
  const toggleFilter = (f: ProjectFilter) => changeFilters(filters.includes(f) ? filters.filter((x) => x !== f) : PROJECT_FILTERS.filter((x) => x === f || filters.includes(x)));

  const tabs = useMemo(() => listTabs(projects), [projects]);
  const query = { status, text, filters, order, userId };
  const shown = shownProjects(projects, byProject, query);
  const ofTab = projectsOfTab(projects, status);
  const archived = projects.filter((p) => p.status === 'archived').length;
  const empty = emptyState(projects, shown.length, query, guest);
  const newCard = showsNewCard(query, guest);

  const filterEntries: MenuEntry[] = [
    { kind: 'heading', label: 'Show only projects' },
    ...PROJECT_FILTERS.map((f) => ({ label: FILTER_WORDS[f], checked: filters.includes(f), stays: true, run: () => toggleFilter(f) })),
  ];
  const displayEntries: MenuEntry[] = [
    { kind: 'heading', label: 'Order by' },
    ...ORDER_CHOICES.map((o) => ({ label: o.label, checked: order === o.value, run: () => setDisplay({ ...display, order: o.value }) })),
    { kind: 'heading', label: 'Show on each card' },
    { label: 'What happened last', checked: display.last, run: () => setDisplay({ ...display, last: !display.last }) },
    { label: 'Who is in it', checked: display.people, run: () => setDisplay({ ...display, people: !display.people }) },
    ...(displayDiffers(display) ? [{ kind: 'separator' } as const, { label: 'Reset', run: () => setDisplay(null) }] : []),
  ];
  const pageEntries: MenuEntry[] = [
    ...(archived > 0 && status !== 'archived'
      ? [{ label: `Show archived (${archived})`, run: () => navigate(routes.projects(workspace.slug) + '?status=archived') } as MenuEntry]
      : []),
  ];

  const tools = (
    <>
      <label className="plist-find">
        <Search size={13} aria-hidden />
        <input ref={find} className="inp" placeholder="Find a project" aria-label="Find a project" value={text} onChange={(e) => setText(e.target.value)} onKeyDown={(e) => e.key === 'Escape' && text && (e.stopPropagation(), setText(''))} />
        <kbd aria-hidden>F</kbd>
      </label>
      <button type="button" className={`btn sm ghost${filters.length ? ' on' : ''}`} aria-haspopup="menu" onClick={(e) => setMenu({ kind: 'filter', anchor: e.currentTarget })}>
        <ListFilter size={13} aria-hidden />
        Filter
      </button>
      <button type="button" className="btn sm ghost" aria-haspopup="menu" onClick={(e) => setMenu({ kind: 'display', anchor: e.currentTarget })}>
        <SlidersHorizontal size={13} aria-hidden />
        Display
      </button>
      {pageEntries.length > 0 && (
        <button type="button" className="icon-btn" aria-label="More for the project list" aria-haspopup="menu" onClick={(e) => setMenu({ kind: 'page', anchor: e.currentTarget })}>
          <MoreHorizontal size={15} aria-hidden />
        </button>
      )}
      {!guest && (
        <button type="button" className="btn sm pri" onClick={() => setDialog('new')}>
          <Plus size={13} aria-hidden />
          New project
        </button>
      )}
    </>
  );

  return (
    <PlaceView title={label} tools={tools}>
      <div className="plist">
        <nav className="plist-tabs" aria-label="Project statuses">
          {tabs.map((t) => (
            <AppLink
              key={t.label}
              to={routes.projects(workspace.slug) + (t.status ? `?status=${t.status}` : '')}
              className={`plist-tab${t.status === status ? ' on' : ''}`}
              aria-current={t.status === status ? 'page' : undefined}
            >
              {t.label}
              {t.count !== null && <span className="plist-count">{t.count}</span>}
            </AppLink>
          ))}
        </nav>
        {filters.length > 0 && (
          <div className="plist-chips">
            {filters.map((f) => (
              <span key={f} className="plist-chip">
                {FILTER_WORDS[f]}
                <button type="button" className="icon-btn" aria-label={stopShowingOnly(f)} data-tip={stopShowingOnly(f)} onClick={() => toggleFilter(f)}>
                  <X size={12} aria-hidden />
                </button>
              </span>
            ))}
            <span className="muted">{shownOfTotal(shown.length, ofTab.length)}</span>
            <button type="button" className="btn sm ghost" onClick={() => changeFilters([])}>
              Clear
            </button>
          </div>
        )}
        {/* The first run's "Finish setting up" card, above the cards. */}
        <SetupCard workspace={workspace} projects={projects} />
        {summaries.failed && (
          <div className="banner fail" role="alert">
            <strong>Could not load this workspace</strong> {summaries.failed}
          </div>
        )}
        {empty?.kind === 'none-yet' ? (
          <div className="place-blank plist-empty">
            <h2 className="place-title">{NONE_YET_TITLE}</h2>
            {empty.guest ? (
              <p className="muted">{guestEmptyText(workspace.name)}</p>
            ) : (
              <>
                <p className="muted">{NONE_YET_TEXT}</p>
                <div className="plist-empty-acts">
                  <button type="button" className="btn pri" onClick={() => setDialog('new')}>
                    New project
                  </button>
                  <button type="button" className="btn" onClick={() => setDialog('compose')}>
                    Talk it through
                  </button>
                </div>
              </>
            )}
          </div>
        ) : (
          <>
            {empty && <p className="muted plist-none">{empty.text}</p>}
            <div className="plist-grid" role="list" aria-label="Projects">
              {shown.map((p) => (
                <div role="listitem" key={p.id} className="plist-cell">
                  <ProjectCard slug={workspace.slug} project={p} summary={byProject.get(p.id)} display={display} userId={userId} />
                </div>
              ))}
              {newCard && (
                <div role="listitem" className="plist-cell">
                  <NewProjectCard onNew={() => setDialog('new')} />
                </div>
              )}
            </div>
          </>
        )}
      </div>
      {menu?.kind === 'filter' && <Menu anchor={menu.anchor} label="Filter" entries={filterEntries} onClose={() => setMenu(null)} />}
      {menu?.kind === 'display' && <Menu anchor={menu.anchor} label="Display" entries={displayEntries} onClose={() => setMenu(null)} />}
      {menu?.kind === 'page' && <Menu anchor={menu.anchor} label="More for the project list" entries={pageEntries} onClose={() => setMenu(null)} />}
      {dialog && (
        <NewProjectDialog workspace={workspace} projects={projects} start={dialog} reloadProjects={frame.reloadProjects} onClose={() => setDialog(null)} />
      )}
    </PlaceView>
  );
}
