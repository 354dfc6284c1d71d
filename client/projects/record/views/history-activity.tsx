// The Activity view: the chart and the project's events by day.
import { memo, useMemo, type ReactElement } from 'react';
import { VList } from 'virtua';
import type { EventEnvelope, Project, Workspace } from '../../../core/api/types.ts';
import { clockTime } from '../../../core/format/index.ts';
import { FrameState } from '../../../core/frame/PlaceView.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import type { useProjectFeed } from '../../../core/streams/use-project-feed.ts';
import { describeAnyEvent } from '../../shared/describe-project-event.ts';
import { chartDays, groupByDay, visibleEvents, type KindLabel, type Range } from '../model/history-rules.ts';
import { Marked } from './history-marked.tsx';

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

export function Activity(props: {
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
