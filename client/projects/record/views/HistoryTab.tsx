// The History page: the project's record by day (Activity), the Changelog and the Decisions, with
// range, person and kind filters, search over the record, export and publishing a version.
import { MoreHorizontal } from 'lucide-react';
import { memo, useEffect, useMemo, useRef, useState, type ReactElement } from 'react';
import { VList } from 'virtua';
import { api } from '../../../core/api/catalogue.ts';
import type { EventEnvelope, Project, Workspace } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { clockTime, firstName } from '../../../core/format/index.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { useProjectFeed } from '../../../core/streams/use-project-feed.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { describeAnyEvent } from '../../shared/describe-project-event.ts';
import { count } from '../model/context-rules.ts';
import {
  changelogWeeks,
  chartDays,
  decisionLine,
  groupByDay,
  KINDS,
  markFound,
  rangeBounds,
  searchTerms,
  visibleEvents,
  wantsOlder,
  inRange,
  type KindLabel,
  type Range,
} from '../model/history-rules.ts';
import { readSearch, type RecordSearch } from '../model/read.ts';
import { RecordDecisionDialog } from './dialogs.tsx';
import { ExportDialog, PublishDialog } from './history-dialogs.tsx';
import { RangeChip, PersonChip } from './history-chips.tsx';
import { useChangelog, useDecisions } from './use-record.ts';
import '../../../assets/styles/record.css';

type HistoryView = 'activity' | 'changelog' | 'decisions';
const VIEWS = [
  { value: 'activity' as const, label: 'Activity' },
  { value: 'changelog' as const, label: 'Changelog' },
  { value: 'decisions' as const, label: 'Decisions' },
];
const SEARCH_PAUSE = 250;

export function HistoryTab({ workspace, project, label }: PlaceProps) {
  if (!project) return <PlaceView title={label} />;
  return <History key={project.id} workspace={workspace} project={project} />;
}

/** Found words marked in a text. */
export function Marked({ text, terms }: { text: string; terms: readonly string[] }) {
  return (
    <>
      {markFound(text, terms).map((p, i) => (p.found ? <mark key={i}>{p.text}</mark> : <span key={i}>{p.text}</span>))}
    </>
  );
}

function useRecordSearch(projectId: string, words: string) {
  const [state, setState] = useState<{ words: string; result: RecordSearch | null; error: boolean; busy: boolean }>({ words: '', result: null, error: false, busy: false });
  useEffect(() => {
    const q = words.trim();
    if (!q) {
      setState({ words: '', result: null, error: false, busy: false });
      return;
    }
    let live = true;
    setState((s) => ({ ...s, busy: true }));
    const timer = setTimeout(() => {
      api.searchRecord(projectId, q).then(
        (a) => live && setState({ words: q, result: readSearch(a), error: false, busy: false }),
        () => live && setState({ words: q, result: null, error: true, busy: false }),
      );
    }, SEARCH_PAUSE);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [projectId, words]);
  return state;
}

function History({ workspace, project }: { workspace: Workspace; project: Project }) {
  const frame = useFrame();
  const me = frame.me.user.id;
  const now = new Date(useNow());
  const [shown, setShown] = useState<HistoryView>('activity');
  const [range, setRange] = useState<Range>({ choice: 'last7' });
  const [personId, setPersonId] = useState<string | null>(null);
  const [kinds, setKinds] = useState<Set<KindLabel>>(new Set());
  const [words, setWords] = useState('');
  const [dialog, setDialog] = useState<'export' | 'publish' | 'decision' | null>(null);
  const [menu, setMenu] = useState(false);
  const more = useRef<HTMLButtonElement>(null);
  const feed = useProjectFeed(project.id);
  const changelog = useChangelog(project.id);
  const decisions = useDecisions(project.id);
  const search = useRecordSearch(project.id, words);
  const bounds = useMemo(() => rangeBounds(range, now), [range, Math.floor(now.getTime() / 60_000)]); // eslint-disable-line react-hooks/exhaustive-deps
  const oldest = feed.events[0]?.created_at ?? null;

  // Older events load by themselves while the oldest loaded is inside the range.
  useEffect(() => {
    if (feed.status !== 'loading' && !feed.loadingOlder && wantsOlder(oldest, range, feed.hasOlder)) feed.loadOlder();
  }, [oldest, range, feed.hasOlder, feed.loadingOlder, feed.status]); // eslint-disable-line react-hooks/exhaustive-deps

  const terms = useMemo(() => searchTerms(search.words), [search.words]);
  const unreleased = changelog.data?.unreleased.length ?? 0;
  const entries = [
    { label: 'Write a decision', run: () => setDialog('decision' as const) },
    ...(unreleased > 0 ? [{ label: 'Publish a version', run: () => setDialog('publish' as const) }] : []),
    {
      label: 'Copy link',
      run: () => void navigator.clipboard?.writeText(window.location.href).then(() => notice({ title: 'Copied the link' }), () => undefined),
    },
  ];

  return (
    <PlaceView
      title="History"
      tools={
        <>
          <Segmented label="History views" options={VIEWS} value={shown} onChange={setShown} size="sm" />
          <input className="inp sm" type="search" placeholder="Search the record" aria-label="Search the record" value={words} onChange={(e) => setWords(e.target.value)} />
          <button type="button" className="btn sm" onClick={() => setDialog('export')}>
            Export
          </button>
          <button ref={more} type="button" className="btn ghost sm" aria-label="More" onClick={() => setMenu(true)}>
            <MoreHorizontal size={16} />
          </button>
          {menu && more.current && <Menu anchor={more.current} label="More" onClose={() => setMenu(false)} entries={entries} />}
        </>
      }
    >
      <div className="hist-bar">
        <RangeChip range={range} onChange={setRange} events={feed.events} project={project} now={now} />
        <PersonChip members={frame.members} personId={personId} onChange={setPersonId} />
        {shown === 'activity' && (
          <div className="hist-kinds" role="group" aria-label="Kinds">
            {KINDS.map(([label]) => (
              <button
                key={label}
                type="button"
                className={`hist-kind${kinds.has(label) ? ' on' : ''}`}
                aria-pressed={kinds.has(label)}
                onClick={() =>
                  setKinds((k) => {
                    const next = new Set(k);
                    if (next.has(label)) next.delete(label);
                    else next.add(label);
                    return next;
                  })
                }
              >
                {label}
              </button>
            ))}
          </div>
        )}
      </div>
      <div className="rec-page">
        <main className="rec-main">
          <ErrorBoundary resetKey={shown} fallback={() => <FrameState tone="fail" title="Something went wrong." />}>
            {words.trim() && <SearchHead search={search} onView={setShown} />}
            {shown === 'activity' &&
              (search.result ? (
                <FoundActivity result={search.result} terms={terms} bounds={bounds} personId={personId} words={search.words} workspace={workspace} project={project} />
              ) : (
                <Activity feed={feed} range={range} bounds={bounds} personId={personId} kinds={kinds} workspace={workspace} project={project} now={now} />
              ))}
            {shown === 'changelog' && (
              <ChangelogView
                entries={search.result ? search.result.changelog : changelog.data ? [...changelog.data.unreleased, ...changelog.data.versions.flatMap((v) => v.entries)] : null}
                error={changelog.error}
                bounds={bounds}
                personId={personId}
                terms={terms}
                words={search.result ? search.words : null}
                workspace={workspace}
                project={project}
                now={now}
              />
            )}
            {shown === 'decisions' && (
              <section className="rec-view" aria-label="Decisions">
                <p className="rec-quiet">every agent is told them, newest first</p>
                {(() => {
                  const list = (search.result ? search.result.decisions : (decisions.data ?? [])).filter(
                    (d) => inRange(d.created_at, bounds) && (personId === null || d.made_by?.id === personId),
                  );
                  if (!search.result && !decisions.data) return <FrameState title="Loading" />;
                  if (list.length === 0)
                    return (
                      <p className="rec-empty">
                        {search.result
                          ? `No decision holds “${search.words}”.`
                          : (decisions.data ?? []).length === 0
                            ? 'No decisions yet. Decisions saved from sessions and threads, or written by hand, are listed here.'
                            : 'No decision in this range.'}
                      </p>
                    );
                  return (
                    <ul className="rec-list">
                      {list.map((d) => (
                        <li key={d.id} className="rec-line">
                          <div className="rec-line-body">
                            <p className="rec-words">
                              <Marked text={d.text} terms={terms} />
                            </p>
                            <div className="rec-facts">
                              {decisionLine(d, me, now)}{' '}
                              {d.task && (
                                <button type="button" className="btn ghost sm" onClick={() => navigate(routes.task(workspace.slug, project.key, d.task!.number))}>
                                  {d.task.key}
                                </button>
                              )}
                            </div>
                          </div>
                        </li>
                      ))}
                    </ul>
                  );
                })()}
              </section>
            )}
          </ErrorBoundary>
        </main>
        {search.result && (
          <aside className="rec-side">
            <section className="rec-panel" aria-label="Decisions that mention the words">
              <h2>Decisions that mention {search.words}</h2>
              {search.result.decisions.length === 0 ? (
                <p className="rec-quiet">None does.</p>
              ) : (
                <ul className="rec-list">
                  {search.result.decisions.slice(0, 12).map((d) => (
                    <li key={d.id}>
                      <p className="rec-words">
                        <Marked text={d.text} terms={terms} />
                      </p>
                      <div className="rec-facts">
                        {d.made_by ? firstName(d.made_by.display_name) : 'Someone'}, {new Date(d.created_at).toLocaleDateString('en-GB', { day: 'numeric', month: 'short' })},{' '}
                        {d.source === 'thread' ? 'from a thread in Discuss' : d.task ? `from ${d.task.key}’s conversation` : 'from a session'}
                      </div>
                    </li>
                  ))}
                </ul>
              )}
              <p className="rec-quiet">Words found are marked. Everyone and the range narrow what was found.</p>
            </section>
          </aside>
        )}
      </div>
      {dialog === 'export' && <ExportDialog project={project} onClose={() => setDialog(null)} />}
      {dialog === 'publish' && changelog.data && <PublishDialog project={project} unreleased={changelog.data.unreleased} onClose={() => setDialog(null)} />}
      {dialog === 'decision' && <RecordDecisionDialog project={project} onClose={() => setDialog(null)} />}
    </PlaceView>
  );
}

function SearchHead({ search, onView }: { search: ReturnType<typeof useRecordSearch>; onView: (v: HistoryView) => void }) {
  if (search.error) return <p className="rec-error" role="alert">The record could not be searched.</p>;
  if (!search.result) return <p className="rec-quiet">Searching the record</p>;
  const r = search.result;
  const chips: [string, HistoryView, number][] = [
    [count(r.changelog.length, 'changelog entry', 'changelog entries'), 'changelog', r.changelog.length],
    [count(r.decisions.length, 'decision', 'decisions'), 'decisions', r.decisions.length],
    [count(r.reports.length, 'report', 'reports'), 'activity', r.reports.length],
    [count(r.memory.length, 'memory line', 'memory lines'), 'activity', r.memory.length],
    [count(r.activity.length, 'event', 'events'), 'activity', r.activity.length],
  ];
  const any = chips.some(([, , n]) => n > 0);
  return (
    <div className="hist-found">
      {any ? (
        <>
          Found in
          {chips
            .filter(([, , n]) => n > 0)
            .map(([label, view]) => (
              <button key={label} type="button" className="hist-kind" onClick={() => onView(view)}>
                {label}
              </button>
            ))}
          <span className="rec-quiet">newest 50 of each</span>
        </>
      ) : (
        <span>Found nowhere in the record.</span>
      )}
    </div>
  );
}

type Row = { kind: 'day'; heading: string } | { kind: 'event'; event: EventEnvelope };

export const EventRow = memo(function EventRow({ event, terms, workspace, project }: { event: EventEnvelope; terms: readonly string[]; workspace: Workspace; project: Project }) {
  const d = describeAnyEvent(event);
  const who = event.actor && !d.bare ? event.actor.display_name : '';
  return (
    <div className="hist-row">
      {d.chip && <span className="pill plain">{d.chip}</span>}
      <span>
        {who && <b>{who} </b>}
        <Marked text={d.text} terms={terms} />
      </span>
      {d.task && (
        <button type="button" className="btn ghost sm" onClick={() => navigate(routes.task(workspace.slug, project.key, d.task!.number))}>
          {d.task.key}
        </button>
      )}
      <span className="when">{clockTime(event.created_at)}</span>
    </div>
  );
});

function Activity(props: {
  feed: ReturnType<typeof useProjectFeed>;
  range: Range;
  bounds: { from: number | null; to: number | null };
  personId: string | null;
  kinds: ReadonlySet<KindLabel>;
  workspace: Workspace;
  project: Project;
  now: Date;
}) {
  const { feed } = props;
  if (feed.status === 'failed' && feed.events.length === 0) return <FrameState title="Could not load this." tone="fail" />;
  if (feed.status === 'loading' && feed.events.length === 0) return <FrameState title="Loading" />;
  if (feed.events.length === 0) return <FrameState title="Nothing has happened yet" detail="Every post and change in this project is listed here in order." />;
  return (
    <ActivityList events={feed.events} bounds={props.bounds} personId={props.personId} kinds={props.kinds} workspace={props.workspace} project={props.project} now={props.now}>
      {props.range.choice === 'any' && feed.hasOlder && (
        <button type="button" className="btn sm" disabled={feed.loadingOlder} onClick={() => feed.loadOlder()}>
          Load older entries
        </button>
      )}
    </ActivityList>
  );
}

/** The chart and the events by day, newest first, in a virtual list; `events` come oldest first. */
export function ActivityList(props: {
  events: readonly EventEnvelope[];
  bounds: { from: number | null; to: number | null };
  personId: string | null;
  kinds: ReadonlySet<KindLabel>;
  workspace: Workspace;
  project: Project;
  now: Date;
  children?: ReactElement | false;
}) {
  const day = props.now.toDateString();
  const newestFirst = useMemo(() => [...props.events].reverse(), [props.events]);
  const shown = useMemo(
    () => visibleEvents(newestFirst, { bounds: props.bounds, personId: props.personId, kinds: props.kinds }),
    [newestFirst, props.bounds, props.personId, props.kinds],
  );
  const rows = useMemo<Row[]>(
    () => groupByDay(shown, props.now).flatMap((g) => [{ kind: 'day' as const, heading: g.heading }, ...g.items.map((event) => ({ kind: 'event' as const, event }))]),
    [shown, day], // eslint-disable-line react-hooks/exhaustive-deps
  );
  const chart = useMemo(() => chartDays(newestFirst, props.now), [newestFirst, day]); // eslint-disable-line react-hooks/exhaustive-deps
  const filtered = props.personId !== null || props.kinds.size > 0;
  return (
    <section className="rec-view hist-activity" aria-label="Activity">
      <div className="hist-chart" role="img" aria-label={`What happened, the last 7 days; a row of dots is ${chart.perRow}`}>
        {chart.days.map((d, i) => (
          <div key={i} className="hist-col">
            <span>{d.label}</span>
            <div className="hist-dots">
              {(['tasks', 'decisions', 'memory', 'other'] as const).flatMap((k) =>
                Array.from({ length: Math.ceil(d[k] / chart.perRow) }, (_, j) => <span key={`${k}${j}`} className={`hist-dot ${k}`} />),
              )}
            </div>
          </div>
        ))}
        <span className="rec-quiet">What happened · a row of dots is {chart.perRow}</span>
      </div>
      {rows.length === 0 ? (
        <p className="rec-empty">{filtered ? 'Nothing happened that these filters keep.' : 'Nothing happened in this range.'}</p>
      ) : (
        <VList className="hist-list" style={{ height: 'calc(100vh - 300px)' }}>
          {rows.map((r) =>
            r.kind === 'day' ? (
              <h3 key={`d${r.heading}`} className="hist-day">
                {r.heading}
              </h3>
            ) : (
              <EventRow key={r.event.seq} event={r.event} terms={NO_TERMS} workspace={props.workspace} project={props.project} />
            ),
          )}
        </VList>
      )}
      {props.children}
    </section>
  );
}

const NO_TERMS: readonly string[] = [];

function FoundActivity(props: {
  result: RecordSearch;
  terms: readonly string[];
  bounds: { from: number | null; to: number | null };
  personId: string | null;
  words: string;
  workspace: Workspace;
  project: Project;
}) {
  const { result, bounds, personId } = props;
  type Item = { at: string; key: string; node: ReactElement };
  const items: Item[] = [];
  for (const r of result.reports) {
    if (!inRange(r.posted_at, bounds) || (personId && r.author?.id !== personId)) continue;
    items.push({
      at: r.posted_at,
      key: `r${r.id}`,
      node: (
        <div className="hist-row">
          <span className="pill plain">Report</span>
          <a href={routes.report(props.workspace.slug, props.project.key, r.id)}>
            <Marked text={`${r.author?.display_name ?? 'Someone'} posted a report on ${r.task?.key ?? props.project.key}: ${r.title}`} terms={props.terms} />
          </a>
        </div>
      ),
    });
  }
  for (const m of result.memory) {
    if (!inRange(m.updated_at, bounds) || (personId && m.reviewed_by?.id !== personId)) continue;
    items.push({
      at: m.updated_at,
      key: `m${m.id}`,
      node: (
        <div className="hist-row">
          <span className="pill plain">Memory</span>
          <span>
            <Marked text={`${m.reviewed_by?.display_name ?? 'Someone'} kept a memory line: ${m.text}`} terms={props.terms} />
          </span>
        </div>
      ),
    });
  }
  for (const e of result.activity) {
    if (!inRange(e.created_at, bounds) || (personId && e.actor?.id !== personId)) continue;
    items.push({ at: e.created_at, key: `e${e.seq}`, node: <EventRow event={e} terms={props.terms} workspace={props.workspace} project={props.project} /> });
  }
  items.sort((a, b) => b.at.localeCompare(a.at));
  return (
    <section className="rec-view" aria-label="Found">
      <h2 className="rec-sub">
        Found <span className="rec-quiet">{`${items.length}${result.more ? '+' : ''} in reports, memory and events`}</span>
      </h2>
      {items.length === 0 ? (
        <p className="rec-empty">No report, memory line or event holds “{props.words}”.</p>
      ) : (
        <VList style={{ height: 'calc(100vh - 320px)' }}>
          {items.map((i) => (
            <div key={i.key}>{i.node}</div>
          ))}
        </VList>
      )}
    </section>
  );
}

function ChangelogView(props: {
  entries: import('../model/read.ts').ChangelogEntry[] | null;
  error: string | null;
  bounds: { from: number | null; to: number | null };
  personId: string | null;
  terms: readonly string[];
  words: string | null;
  workspace: Workspace;
  project: Project;
  now: Date;
}) {
  if (!props.entries) return props.error ? <FrameState title="Could not load this." detail={props.error} tone="fail" /> : <FrameState title="Loading" />;
  const list = props.entries.filter((e) => inRange(e.created_at, props.bounds) && (props.personId === null || e.author?.id === props.personId));
  if (list.length === 0) {
    return props.words !== null ? (
      <p className="rec-empty">No changelog line holds “{props.words}”.</p>
    ) : (
      <FrameState title="No changelog yet" detail="It is written from the reports: each posted report adds a line." />
    );
  }
  return (
    <section className="rec-view" aria-label="Changelog">
      {changelogWeeks(list, props.now).map((w) => (
        <div key={w.heading} className="hist-week">
          <h3>
            {w.heading}
            {w.inProgress && <span className="pill warn">in progress</span>}
            {w.versions.map((v) => (
              <span key={v} className="pill run" title="Published as this version">
                {v}
              </span>
            ))}
            <span className="rec-quiet">{w.summary}</span>
          </h3>
          <ul className="rec-list">
            {w.entries.map((e) => (
              <li key={e.id} className="hist-row">
                <span className="pill plain">{e.kind}</span>
                <span>
                  <Marked text={e.text} terms={props.terms} />
                </span>
                {e.task && <a href={routes.task(props.workspace.slug, props.project.key, e.task.number)}>{e.task.key}</a>}
                <span className="when">{e.author?.display_name ?? ''}</span>
              </li>
            ))}
          </ul>
        </div>
      ))}
    </section>
  );
}
