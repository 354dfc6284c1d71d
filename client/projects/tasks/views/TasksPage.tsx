// The Tasks page of a project: header, view tabs, filters and search, and the board, list or canvas.
import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { ListFilter, Plus, Search, SlidersHorizontal } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import type { Person, Project } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { localDay } from '../../../core/format/time.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { placeFor } from '../../../core/frame/place-registry.ts';
import { Toolbar } from '../../../core/frame/PlaceView.tsx';
import { takeNewTitle } from '../../../core/prefs/local-choices.ts';
import { onSignal, prefs, type TaskDisplay, type TaskLayout, taskDisplaySuffix } from '../../../core/prefs/preferences.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { anyLayerOpen } from '../../../core/ui/layers.ts';
import { notice } from '../../../core/ui/notice.ts';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { Board } from './Board.tsx';
import { DisplayMenu } from './DisplayMenu.tsx';
import { FilterBar } from './FilterBar.tsx';
import { FilterMenu } from './FilterMenu.tsx';
import { MoveDialogView, type MoveDialog } from './MoveDialogs.tsx';
import { type ColumnId, dropResult, MOVE_FAILED, NOTE_MS } from './rules/board.ts';
import { readDisplay, writeDisplay } from './rules/display-store.ts';
import type { TaskContext, TaskFilter } from './rules/filters.ts';
import type { BoardTask } from './rules/task-record.ts';
import { canRename, litTab, type SavedView, VIEW_NAME_MAX, viewPill, viewTabs } from './rules/view-tabs.ts';
import { TaskList } from './TaskList.tsx';
import { useTaskPipeline } from './use-task-pipeline.ts';
import { useTasksData } from './use-tasks-data.ts';
import { ViewTabs } from './ViewTabs.tsx';
import '../../../assets/styles/tasks-board.css';

// Filters and the active view live for the life of the window, per project.
const filtersOf = new Map<string, TaskFilter[]>();
const activeViewOf = new Map<string, string | null>();

const LAYOUTS: { value: TaskLayout; label: string }[] = [
  { value: 'board', label: 'Board' },
  { value: 'list', label: 'List' },
  { value: 'canvas', label: 'Canvas' },
];

const IN_REVIEW_LINE = "Tasks whose session finished its turn and waits for its owner's review. They stay Running until the report is posted.";

/** Opens the new-task dialog wherever it is mounted. */
export function openNewTask(detail: { projectId: string; title?: string }): void {
  window.dispatchEvent(new CustomEvent('dovrel:new-task', { detail }));
}

const inTextField = (el: Element | null): boolean =>
  !!el && (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement || (el as HTMLElement).isContentEditable);

export function TasksPage({ project, slug }: { project: Project; slug: string }) {
  const frame = useFrame();
  const meId = frame.me.user.id;
  const now = useNow();
  const today = localDay(new Date(now));
  const data = useTasksData(project.id);
  const members = useMemo<Person[]>(() => frame.members.map((m) => m.user).filter((u) => u.role !== 'guest'), [frame.members]);

  const [layout, setLayoutState] = useState<TaskLayout>(() => prefs.taskView());
  const [display, setDisplayState] = useState<TaskDisplay>(() => readDisplay(meId, project.id));
  const [filters, setFiltersState] = useState<TaskFilter[]>(() => filtersOf.get(project.id) ?? []);
  const [activeView, setActiveViewState] = useState<string | null>(() => activeViewOf.get(project.id) ?? null);
  const [search, setSearch] = useState('');
  const [selected, setSelected] = useState<number | null>(null);
  const [folded, setFolded] = useState<ReadonlySet<string>>(new Set());
  const [menu, setMenu] = useState<{ kind: 'filter' | 'display'; style: CSSProperties } | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [dialog, setDialog] = useState<MoveDialog | null>(null);
  const [renaming, setRenaming] = useState(false);
  const searchBox = useRef<HTMLInputElement>(null);
  const filterButton = useRef<HTMLButtonElement>(null);

  const setLayout = (l: TaskLayout) => {
    prefs.setTaskView(l);
    setLayoutState(l);
  };
  const setFilters = useCallback(
    (f: TaskFilter[]) => {
      filtersOf.set(project.id, f);
      setFiltersState(f);
    },
    [project.id],
  );
  const setActiveView = (id: string | null) => {
    activeViewOf.set(project.id, id);
    setActiveViewState(id);
  };
  const setDisplay = (d: TaskDisplay | null, announce = false) => {
    writeDisplay(meId, project.id, d, announce);
    setDisplayState(readDisplay(meId, project.id));
  };
  useEffect(
    () =>
      onSignal('task-display', (detail) => {
        if (detail === taskDisplaySuffix(meId, project.id)) setDisplayState(readDisplay(meId, project.id));
      }),
    [meId, project.id],
  );

  // A floating note lasts 4.5 s.
  useEffect(() => {
    if (note === null) return;
    const t = setTimeout(() => setNote(null), NOTE_MS);
    return () => clearTimeout(t);
  }, [note]);

  const tasks = useMemo(() => data.tasks ?? [], [data.tasks]);
  const ctx = useMemo<TaskContext>(() => ({ meId, today, facts: data.facts }), [meId, today, data.facts]);
  const { shown, columns, groups, byNumber } = useTaskPipeline({ tasks, layout, display, filters, search, ctx, now, labels: data.labels, members });
  const tabs = useMemo(() => viewTabs(tasks, data.views, ctx), [tasks, data.views, ctx]);
  const lit = litTab(tabs, activeView, filters);
  const view = data.views.find((v) => v.id === activeView) ?? null;
  const people = useMemo(() => new Map(members.map((m) => [m.id, m.display_name])), [members]);

  const open = useCallback((t: BoardTask) => navigate(routes.task(slug, project.key, t.number)), [slug, project.key]);
  const answer = useCallback((t: BoardTask) => setDialog({ kind: 'unblock', task: t }), []);
  const newTask = useCallback(() => openNewTask({ projectId: project.id }), [project.id]);
  const drop = useCallback(
    (task: BoardTask, column: ColumnId) => {
      const result = dropResult(task, column);
      if (result.kind === 'refused') setNote(result.note);
      else if (result.kind === 'dialog') setDialog({ kind: result.dialog, task });
      else if (result.kind === 'action')
        api.taskAction(project.id, task.number, result.action).catch((e: unknown) => setNote(e instanceof Error && e.message ? e.message : MOVE_FAILED));
    },
    [project.id],
  );

  const applyView = (v: SavedView) => {
    setLayout(v.layout);
    setFilters(v.filters);
    setDisplay(v.display, true);
    setActiveView(v.id);
  };
  const pickTab = (id: string) => {
    const tab = tabs.find((t) => t.id === id);
    if (!tab) return;
    if (tab.view) applyView(tab.view);
    else {
      setActiveView(null);
      setFilters(tab.builtIn?.filter ? [tab.builtIn.filter] : []);
    }
  };

  // "?view=<id>" applies a saved view once the views are read; "?new=1" opens the new-task dialog.
  const viewsLoaded = data.viewsLoaded;
  useEffect(() => {
    const query = new URLSearchParams(location.search);
    const wanted = query.get('view');
    if (query.get('new') === '1') {
      const title = takeNewTitle();
      openNewTask({ projectId: project.id, ...(title ? { title } : {}) });
      navigate(location.pathname, { replace: true });
      return;
    }
    if (wanted === null || !viewsLoaded) return;
    const found = data.views.find((v) => v.id === wanted);
    if (found) applyView(found);
    else notice({ tone: 'red', title: 'That view is not here', detail: 'It was deleted, or it is not shared with you.' });
    navigate(location.pathname, { replace: true });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [viewsLoaded, data.views]);

  useEffect(() => onSignal('new', () => newTask()), [newTask]);

  const openFilter = (anchor: HTMLElement | null) => {
    if (!anchor) return;
    const r = anchor.getBoundingClientRect();
    setMenu({ kind: 'filter', style: { position: 'fixed', left: Math.max(8, Math.min(r.left, window.innerWidth - 300)), top: r.bottom + 4 } });
  };

  // Keys of the page, outside text fields and while nothing else is open.
  const keyState = useRef({ layout, shown, selected, groups, dialog, renaming });
  keyState.current = { layout, shown, selected, groups, dialog, renaming };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.ctrlKey || e.metaKey || e.altKey || e.defaultPrevented) return;
      if (inTextField(document.activeElement) || anyLayerOpen()) return;
      const s = keyState.current;
      if (s.dialog || s.renaming) return;
      const rows = s.layout === 'list' ? s.groups.flatMap((g) => g.tasks) : [];
      const key = e.key.toLowerCase();
      if (key === 'c') {
        e.preventDefault();
        newTask();
      } else if (key === 'b') {
        e.preventDefault();
        setLayout(s.layout === 'list' ? 'board' : s.layout === 'board' ? 'list' : 'board');
      } else if (key === 'f') {
        e.preventDefault();
        openFilter(filterButton.current);
      } else if ((key === 'j' || key === 'k') && rows.length) {
        e.preventDefault();
        const at = rows.findIndex((t) => t.number === s.selected);
        const next = key === 'j' ? Math.min(rows.length - 1, at + 1) : Math.max(0, at < 0 ? 0 : at - 1);
        setSelected(rows[next]?.number ?? null);
      } else if (e.key === 'Enter' && s.selected !== null && s.layout === 'list') {
        const t = s.shown.find((x) => x.number === s.selected);
        if (t) {
          e.preventDefault();
          open(t);
        }
      } else if (e.key === 'F2' && view && canRename(view, meId)) {
        e.preventDefault();
        setRenaming(true);
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  });

  const rename = async (name: string) => {
    setRenaming(false);
    const next = name.trim().slice(0, VIEW_NAME_MAX);
    if (!view || !next || next === view.name) return;
    try {
      await api.changeTaskView(project.id, view.id, next);
    } catch {
      notice({ tone: 'red', title: 'The view was not renamed' });
    }
    await data.reloadViews();
  };

  const notCancelled = tasks.filter((t) => t.state !== 'cancelled').length;
  const title = (
    <div className="tb-title">
      {view ? (
        <>
          {renaming ? (
            <input
              className="inp tb-rename"
              aria-label="View name"
              autoFocus
              maxLength={VIEW_NAME_MAX}
              defaultValue={view.name}
              onBlur={(e) => void rename(e.currentTarget.value)}
              onKeyDown={(e) => {
                if (e.key === 'Enter') e.currentTarget.blur();
                if (e.key === 'Escape') {
                  e.stopPropagation();
                  setRenaming(false);
                }
              }}
            />
          ) : (
            <span className="tb-view-name">{view.name}</span>
          )}
          <span className="pill plain">{viewPill(view, meId, project.name)}</span>
        </>
      ) : (
        data.tasks && <span className="muted">{tasks.length}</span>
      )}
    </div>
  );

  const tools = (
    <>
      <Segmented label="Layout" size="sm" value={layout} onChange={setLayout} options={LAYOUTS} />
      <button ref={filterButton} type="button" className={`btn sm ghost${filters.length ? ' on' : ''}`} aria-haspopup="dialog" onClick={(e) => openFilter(e.currentTarget)}>
        <ListFilter size={13} aria-hidden /> Filter{filters.length ? ` ${filters.length}` : ''}
      </button>
      <button
        type="button"
        className="btn sm ghost"
        aria-haspopup="dialog"
        onClick={(e) => {
          const r = e.currentTarget.getBoundingClientRect();
          setMenu({ kind: 'display', style: { position: 'fixed', left: Math.max(8, Math.min(r.left, window.innerWidth - 320)), top: r.bottom + 4 } });
        }}
      >
        <SlidersHorizontal size={13} aria-hidden /> Display
      </button>
      <label className="search">
        <Search size={13} aria-hidden />
        <input ref={searchBox} type="search" placeholder="Search tasks" aria-label="Search tasks" value={search} onChange={(e) => setSearch(e.target.value)} />
      </label>
      <button type="button" className="btn sm pri" onClick={newTask}>
        <Plus size={13} aria-hidden /> New task
      </button>
    </>
  );

  const Canvas = layout === 'canvas' ? placeFor('screen:task-canvas') : null;
  const clearAll = () => {
    setFilters([]);
    setSearch('');
  };

  let body: React.ReactNode;
  if (!data.tasks) {
    body = data.error ? (
      <div className="place-blank" role="alert">
        <h2 className="place-title">Could not load the tasks</h2>
        <p className="muted">{data.error}</p>
      </div>
    ) : (
      <p className="muted tb-state">Loading the tasks</p>
    );
  } else if (tasks.length === 0) {
    body = (
      <div className="place-blank">
        <h2 className="place-title">No tasks yet</h2>
        <p className="muted">Write the first one. Say what done looks like, and an agent or a person can pick it up. A message in Discuss can become one too.</p>
        <button type="button" className="btn pri" onClick={newTask}>
          New task
        </button>
      </div>
    );
  } else if (shown.length === 0 && (filters.length > 0 || search.trim() !== '')) {
    body = (
      <div className="place-blank">
        <h2 className="place-title">No task matches</h2>
        <p className="muted">Nothing fits these filters.</p>
        <button type="button" className="btn" onClick={clearAll}>
          Clear filters
        </button>
      </div>
    );
  } else if (layout === 'board') {
    body = (
      <Board
        columns={columns}
        facts={data.facts}
        byNumber={byNumber}
        meId={meId}
        projectKey={project.key}
        display={display}
        today={today}
        now={now}
        onOpen={open}
        onAnswer={answer}
        onDrop={drop}
        onNewTask={newTask}
      />
    );
  } else if (layout === 'list') {
    body = (
      <TaskList
        groups={groups}
        folded={folded}
        onFold={(k) => setFolded((f) => (f.has(k) ? new Set([...f].filter((x) => x !== k)) : new Set([...f, k])))}
        facts={data.facts}
        byNumber={byNumber}
        meId={meId}
        projectKey={project.key}
        display={display}
        today={today}
        now={now}
        selected={selected}
        onOpen={(t) => {
          setSelected(t.number);
          open(t);
        }}
      />
    );
  } else {
    body = Canvas ? (
      <Canvas workspace={frame.workspace} project={project} view={{ view: 'tasks' }} page={null} label="Canvas" {...({ tasks: shown, meId, facts: data.facts } as object)} />
    ) : (
      <p className="muted tb-state">Loading the tasks</p>
    );
  }

  return (
    <section className="view tb-view" aria-label="Tasks">
      <Toolbar title="Tasks">
        {title}
        {tools}
      </Toolbar>
      <div className="view-body tb-page">
        {data.tasks && tasks.length > 0 && <ViewTabs tabs={tabs} lit={lit} onPick={pickTab} />}
        {filters.length > 0 && (
          <FilterBar
            filters={filters}
            onChange={setFilters}
            people={people}
            labels={data.labels}
            shown={shown.length}
            total={tasks.length}
            onAdd={openFilter}
            onClear={() => setFilters([])}
          />
        )}
        {filters.some((f) => f.key === 'review') && <p className="muted tb-review-line">{IN_REVIEW_LINE}</p>}
        <ErrorBoundary
          resetKey={layout}
          fallback={({ retry }) => (
            <div className="place-blank" role="alert">
              <h2 className="place-title">Could not show the tasks</h2>
              <button type="button" className="btn" onClick={retry}>
                Try again
              </button>
            </div>
          )}
        >
          <div className={`tb-body tb-body-${layout}`} data-shown={notCancelled}>
            {body}
          </div>
        </ErrorBoundary>
      </div>
      {note && (
        <div className="tb-note" role="status">
          {note}
        </div>
      )}
      {menu?.kind === 'filter' && (
        <FilterMenu style={menu.style} filters={filters} onChange={setFilters} tasks={tasks} ctx={ctx} members={members} labels={data.labels} onClose={() => setMenu(null)} />
      )}
      {menu?.kind === 'display' && (
        <DisplayMenu style={menu.style} layout={layout} onLayout={setLayout} display={display} onDisplay={(d) => setDisplay(d)} onClose={() => setMenu(null)} />
      )}
      {dialog && <MoveDialogView dialog={dialog} projectId={project.id} meId={meId} members={members} onClose={() => setDialog(null)} />}
    </section>
  );
}
