// What a search over the record found: the head with where, the found activity and the side panel of decisions.
import type { ReactElement } from 'react';
import { VList } from 'virtua';
import type { Project, Workspace } from '../../../core/api/types.ts';
import { firstName } from '../../../core/format/index.ts';
import { routes } from '../../../core/routes/builders.ts';
import { count } from '../model/context-rules.ts';
import { inRange } from '../model/history-rules.ts';
import type { RecordSearch } from '../model/read.ts';
import { EventRow } from './history-activity.tsx';
import { Marked } from './history-marked.tsx';
import type { HistoryView } from './history-view.ts';
import type { RecordSearchState } from './use-record-search.ts';

export function SearchHead({ search, onView }: { search: RecordSearchState; onView: (v: HistoryView) => void }) {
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

export function FoundActivity(props: {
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

/** The decisions that hold the words, beside what was found. */
export function FoundDecisions({ result, words, terms }: { result: RecordSearch; words: string; terms: readonly string[] }) {
  return (
    <aside className="rec-side">
      <section className="rec-panel" aria-label="Decisions that mention the words">
        <h2>Decisions that mention {words}</h2>
        {result.decisions.length === 0 ? (
          <p className="rec-quiet">None does.</p>
        ) : (
          <ul className="rec-list">
            {result.decisions.slice(0, 12).map((d) => (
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
  );
}
