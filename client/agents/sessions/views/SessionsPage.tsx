// The Sessions page of a project: views, filter, search, display, grouped rows and placeholders.
import { useEffect, useMemo, useState } from 'react';
import { Check, ChevronDown, ChevronRight, Lock, Plus, Search, SlidersHorizontal, ListFilter, ArrowDown, ArrowUp } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { avatarTint, initial } from '../../../core/format/index.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { PlaceView } from '../../../core/frame/PlaceView.tsx';
import { eventFilters } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { sessionDisplay, setSessionDisplay } from '../../../core/prefs/local-choices.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { useMachines } from '../../machines/views/use-machines.ts';
import {
  agentName,
  checklistProgress,
  chooseOrder,
  DEFAULT_AUDIENCE_NOTE,
  DISPLAY_TEXTS,
  emptyFilter,
  FILTER_BUCKETS,
  filterChoices,
  isDefaultDisplay,
  isFiltering,
  itemId,
  LIST_TEXTS,
  listColumns,
  noteListAgentNames,
  openRow,
  ORDER_DIRECTION_LABEL,
  panelPlaceholder,
  placeholderRow,
  PRIVATE_TASK_NOTE,
  privatePanel,
  SESSION_VIEWS,
  sessionList,
  viewCounts,
  type SessionFilter,
  type SessionListItem,
  type SessionOrder,
  type SessionView,
} from '../model/index.ts';
import { AgentMark } from './AgentMark.tsx';
import '../../../assets/styles/sessions.css';

interface ListAnswer {
  sessions: SessionListItem[];
  last_seq: number;
}

/** The view chosen per project, kept in memory while the page lives. */
const chosenViews = new Map<string, SessionView>();

export function SessionsPage({ project, slug }: { project: Project; slug: string }) {
  const frame = useFrame();
  const meId = frame.me.user.id;
  const now = useNow();
  const list = useProjectLoader<ListAnswer>(project.id, () => api.sessions(project.id) as unknown as Promise<ListAnswer>, eventFilters.sessions);
  const { machines } = useMachines();
  const [view, setViewState] = useState<SessionView>(chosenViews.get(project.id) ?? 'all');
  const [filter, setFilter] = useState<SessionFilter>(emptyFilter);
  const [query, setQuery] = useState('');
  const [display, setDisplayState] = useState(sessionDisplay);
  const [folded, setFolded] = useState<Set<string>>(new Set());
  const [selected, setSelected] = useState<string | null>(null);
  const [menu, setMenu] = useState<{ kind: 'filter' | 'display'; anchor: HTMLElement } | null>(null);
  const items = useMemo(() => list.data?.sessions ?? [], [list.data]);
  useEffect(() => noteListAgentNames(items), [items]);

  const setView = (v: SessionView) => {
    chosenViews.set(project.id, v);
    setViewState(v);
  };
  const setDisplay = (d: typeof display | null) => {
    setSessionDisplay(d);
    setDisplayState(d ?? sessionDisplay());
  };
  const result = sessionList({ items, view, filter, query, display, meId });
  const counts = viewCounts(items, meId);
  const columns = listColumns(display, view);

  const placeholder = panelPlaceholder(items, selected);
  const { setPanelDetails } = frame;
  useEffect(() => {
    setPanelDetails({ label: 'Details', content: <SessionsPanel placeholder={placeholder} now={now} /> });
    return () => setPanelDetails(null);
  }, [placeholder, now, setPanelDetails]);

  const choices = filterChoices(items);
  const toggle = <K extends keyof SessionFilter>(key: K, value: SessionFilter[K][number]) => {
    const current = filter[key] as string[];
    const next = current.includes(value as string) ? current.filter((v) => v !== value) : [...current, value as string];
    setFilter({ ...filter, [key]: next });
  };
  const filterEntries: MenuEntry[] = [
    { kind: 'heading', label: 'State' },
    ...FILTER_BUCKETS.map((b) => ({ label: b.label, checked: filter.buckets.includes(b.value), run: () => toggle('buckets', b.value) })),
    ...(choices.machines.length > 0 ? [{ kind: 'heading' as const, label: 'Machine' }] : []),
    ...choices.machines.map((m) => ({ label: m, checked: filter.machines.includes(m), run: () => toggle('machines', m) })),
    { kind: 'heading', label: 'Agent' },
    ...choices.agents.map((a) => ({ label: agentName(a), checked: filter.agents.includes(a), run: () => toggle('agents', a) })),
    ...(isFiltering(filter) ? [{ kind: 'separator' as const }, { label: 'Clear', run: () => setFilter(emptyFilter()) }] : []),
  ];

  const newSession = () => navigate(routes.newSession(slug, project.key));
  const hasMachine = (machines?.length ?? 0) > 0;

  const tools = (
    <>
      <label className="search">
        <Search size={13} aria-hidden />
        <input type="search" placeholder="Search sessions" aria-label="Search sessions" value={query} onChange={(e) => setQuery(e.target.value)} />
      </label>
      <button type="button" className={`btn sm ghost${isFiltering(filter) ? ' on' : ''}`} aria-haspopup="menu" onClick={(e) => setMenu({ kind: 'filter', anchor: e.currentTarget })}>
        <ListFilter size={13} aria-hidden />
        Filter
      </button>
      <button type="button" className="btn sm ghost" aria-haspopup="dialog" onClick={(e) => setMenu({ kind: 'display', anchor: e.currentTarget })}>
        <SlidersHorizontal size={13} aria-hidden />
        Display
      </button>
      <button type="button" className="btn sm pri" onClick={newSession}>
        <Plus size={13} aria-hidden />
        New session
      </button>
    </>
  );

  return (
    <PlaceView title="Sessions" tools={tools}>
      <div className="slist">
        <div className="slist-top">
          <Segmented
            label="Which sessions"
            size="sm"
            value={view}
            onChange={setView}
            options={SESSION_VIEWS.map((v) => ({ value: v.value, label: list.data ? `${v.label} ${counts[v.value]}` : v.label }))}
          />
          {list.data && items.length > 0 && <span className="muted slist-count">{result.count}</span>}
        </div>
        {list.error && (
          <div className="banner fail" role="alert">
            {list.error}
          </div>
        )}
        {!list.data && !list.error && <p className="muted slist-state">{LIST_TEXTS.loading}</p>}
        {list.data && items.length === 0 && (
          <div className="place-blank">
            <h2 className="place-title">{LIST_TEXTS.emptyTitle}</h2>
            <p className="muted">{hasMachine ? LIST_TEXTS.emptyWithMachine : LIST_TEXTS.emptyWithoutMachine}</p>
            {hasMachine ? (
              <button type="button" className="btn pri" onClick={newSession}>
                {LIST_TEXTS.newSession}
              </button>
            ) : (
              <button type="button" className="btn pri" onClick={() => navigate(routes.settings(slug, 'machines'))}>
                {LIST_TEXTS.addMachine}
              </button>
            )}
          </div>
        )}
        {list.data && items.length > 0 && result.shown === 0 && <p className="muted slist-state">{LIST_TEXTS.noMatch}</p>}
        {list.data && result.shown > 0 && (
          <div className="srows" role="table" aria-label="Sessions" style={{ ['--cols' as string]: columns }}>
            <div className="srow head" role="row">
              <span role="columnheader">Session</span>
              {display.show.who && <span role="columnheader">Who</span>}
              {display.show.machine && <span role="columnheader">Where</span>}
              {view === 'mine' ? (
                <span role="columnheader">Progress</span>
              ) : (
                <>
                  {display.show.opens && <span role="columnheader">Who can open it</span>}
                  <span role="columnheader">State</span>
                </>
              )}
              {display.show.changed && <span role="columnheader">Changed</span>}
            </div>
            {result.groups.map((group) => {
              const isFolded = folded.has(group.key);
              return (
                <div key={group.key} role="rowgroup">
                  {display.group !== 'none' && (
                    <button
                      type="button"
                      className="sgroup"
                      aria-expanded={!isFolded}
                      onClick={() => {
                        const next = new Set(folded);
                        if (isFolded) next.delete(group.key);
                        else next.add(group.key);
                        setFolded(next);
                      }}
                    >
                      {isFolded ? <ChevronRight size={13} aria-hidden /> : <ChevronDown size={13} aria-hidden />}
                      {group.dot && <span className={`dot ${group.dot}`} />}
                      <strong>{group.label}</strong>
                      <span className="muted">{group.items.length}</span>
                    </button>
                  )}
                  {!isFolded &&
                    group.items.map((item) => (
                      <Row
                        key={itemId(item)}
                        item={item}
                        view={view}
                        display={display}
                        meId={meId}
                        now={now}
                        selected={selected === itemId(item)}
                        onOpen={() =>
                          item.visibility === 'open' ? navigate(routes.session(slug, project.key, item.session.id)) : setSelected(item.id)
                        }
                      />
                    ))}
                </div>
              );
            })}
          </div>
        )}
        {list.data && items.length > 0 && <p className="muted slist-note">{LIST_TEXTS.privateNote}</p>}
      </div>
      {menu?.kind === 'filter' && <Menu anchor={menu.anchor} label="Filter" entries={filterEntries} onClose={() => setMenu(null)} />}
      {menu?.kind === 'display' && (
        <Menu
          anchor={menu.anchor}
          label="Display"
          onClose={() => setMenu(null)}
          entries={[
            { kind: 'heading', label: 'Group by' },
            ...DISPLAY_TEXTS.groupBy.map((g) => ({ label: g.label, checked: display.group === g.value, run: () => setDisplay({ ...display, group: g.value }) })),
            { kind: 'heading', label: 'Order by' },
            ...DISPLAY_TEXTS.orderBy.map((o) => ({
              label: o.label,
              checked: display.order === o.value,
              run: () => setDisplay(chooseOrder(display, o.value as SessionOrder)),
            })),
            {
              label: ORDER_DIRECTION_LABEL(display.ascending),
              icon: display.ascending ? <ArrowUp size={13} /> : <ArrowDown size={13} />,
              run: () => setDisplay({ ...display, ascending: !display.ascending }),
            },
            { kind: 'heading', label: DISPLAY_TEXTS.showOnEachRow },
            ...DISPLAY_TEXTS.chips.map((c) => ({
              label: c.label,
              checked: display.show[c.value],
              run: () => setDisplay({ ...display, show: { ...display.show, [c.value]: !display.show[c.value] } }),
            })),
            { kind: 'separator' },
            { label: DISPLAY_TEXTS.kept, disabled: true, run: () => undefined },
            { label: DISPLAY_TEXTS.reset, disabled: isDefaultDisplay(display), run: () => setDisplay(null) },
          ]}
        />
      )}
    </PlaceView>
  );
}

function Row({ item, view, display, meId, now, selected, onOpen }: { item: SessionListItem; view: SessionView; display: ReturnType<typeof sessionDisplay>; meId: string; now: number; selected: boolean; onOpen: () => void }) {
  const open = item.visibility === 'open';
  const row = open ? openRow(item.session, meId, now) : placeholderRow(item, now);
  const owner = open ? item.session.owner : item.owner;
  const agent = open ? item.session.agent : item.agent;
  const reported = open ? item.session.agent_name : item.agent_name;
  const progress = open ? checklistProgress(item.session, meId) : null;
  return (
    <div
      role="row"
      tabIndex={0}
      className={`srow${open ? '' : ' private'}${selected ? ' sel' : ''}`}
      onClick={onOpen}
      onKeyDown={(e) => {
        if (e.key === 'Enter') onOpen();
      }}
    >
      <span role="cell" className="s-title">
        <span className="s-name">{row.title}</span>
        {row.tag && <span className="chip key">{row.tag}</span>}
      </span>
      {display.show.who && (
        <span role="cell" className="s-who">
          <AgentMark id={agent} reported={reported} size="sm" />
          <span className={`av xs ${avatarTint(owner.display_name)}`} aria-hidden>
            {initial(owner.display_name)}
          </span>
          {row.ownerName}
        </span>
      )}
      {display.show.machine && (
        <span role="cell" className="s-where" data-tip={'whereTip' in row ? row.whereTip : undefined}>
          {row.where}
        </span>
      )}
      {view === 'mine' ? (
        <span role="cell" className="s-progress">
          {progress ? (
            <>
              <span className="pips">
                {progress.pips.map((p, i) => (
                  <span key={i} className={`pip ${p}`} />
                ))}
              </span>
              <span className="muted">{progress.count}</span>
              <span className="s-label">{progress.label}</span>
            </>
          ) : (
            <span className="muted">{LIST_TEXTS.noChecklist}</span>
          )}
        </span>
      ) : (
        <>
          {display.show.opens && (
            <span role="cell" className="s-opens">
              {!open && <Lock size={11} aria-hidden />}
              {row.opens}
            </span>
          )}
          <span role="cell" className="s-state">
            <span className={`dot ${row.tone}`} />
            {row.stateText}
          </span>
        </>
      )}
      {display.show.changed && (
        <span role="cell" className="s-changed muted">
          {row.changed}
        </span>
      )}
    </div>
  );
}

function SessionsPanel({ placeholder, now }: { placeholder: ReturnType<typeof panelPlaceholder>; now: number }) {
  const [audience, setAudience] = useState(prefs.sessionAudience());
  if (placeholder) {
    const p = privatePanel(placeholder, now);
    return (
      <div className="spanel">
        <h3>
          <Lock size={13} aria-hidden /> {p.heading}
        </h3>
        <p>{p.line}</p>
        <p className="muted">{p.note}</p>
        <p>
          {p.ask} <span className="muted">{p.message}</span>
        </p>
        {placeholder.task && (
          <>
            <h4>The task it works on</h4>
            <p>
              <span className="chip key">{placeholder.task.key}</span> {placeholder.task.title}
            </p>
            <p className="muted">{PRIVATE_TASK_NOTE}</p>
          </>
        )}
        <h4>What you can see from it</h4>
        <dl className="spanel-facts">
          <dt>Files changed</dt>
          <dd>{placeholder.files_changed}</dd>
          <dt>Its report</dt>
          <dd>when posted</dd>
        </dl>
      </div>
    );
  }
  return (
    <div className="spanel">
      <h4>Who can open a new session</h4>
      <div className="spanel-choice" role="radiogroup" aria-label="Who can open a new session">
        {(
          [
            ['owner', 'Only you'],
            ['project', 'Whole project'],
          ] as const
        ).map(([value, label]) => (
          <button
            key={value}
            type="button"
            role="radio"
            aria-checked={audience === value}
            className={`btn sm${audience === value ? ' on' : ' ghost'}`}
            onClick={() => {
              prefs.setSessionAudience(value);
              setAudience(value);
            }}
          >
            {audience === value && <Check size={12} aria-hidden />}
            {label}
          </button>
        ))}
      </div>
      <p className="muted">{DEFAULT_AUDIENCE_NOTE}</p>
      <h4>What always goes to the project</h4>
      <dl className="spanel-facts">
        <dt>The report</dt>
        <dd>once you post it</dd>
        <dt>Code changes</dt>
        <dd>as a branch</dd>
        <dt>Decisions and memory</dt>
        <dd>reviewed first</dd>
        <dt>Task state</dt>
        <dd>always</dd>
      </dl>
    </div>
  );
}
