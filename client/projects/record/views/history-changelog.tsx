// The Changelog view: the lines written from reports, by week.
import type { Project, Workspace } from '../../../core/api/types.ts';
import { FrameState } from '../../../core/frame/PlaceView.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { changelogWeeks, inRange } from '../model/history-rules.ts';
import type { ChangelogEntry } from '../model/read.ts';
import { Marked } from './history-marked.tsx';

export function ChangelogView(props: {
  entries: ChangelogEntry[] | null;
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
