// The Decisions view: every decision agents are told, newest first, or those a search found.
import type { Project, Workspace } from '../../../core/api/types.ts';
import { FrameState } from '../../../core/frame/PlaceView.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { decisionLine, inRange } from '../model/history-rules.ts';
import type { RecordSearch } from '../model/read.ts';
import { Marked } from './history-marked.tsx';
import type { useDecisions } from './use-record.ts';

export function DecisionsList(props: {
  decisions: ReturnType<typeof useDecisions>;
  result: RecordSearch | null;
  words: string;
  bounds: { from: number | null; to: number | null };
  personId: string | null;
  terms: readonly string[];
  me: string;
  workspace: Workspace;
  project: Project;
  now: Date;
}) {
  return (
    <section className="rec-view" aria-label="Decisions">
      <p className="rec-quiet">every agent is told them, newest first</p>
      <DecisionsBody {...props} />
    </section>
  );
}

function DecisionsBody({ decisions, result, words, bounds, personId, terms, me, workspace, project, now }: Parameters<typeof DecisionsList>[0]) {
  const list = (result ? result.decisions : (decisions.data ?? [])).filter((d) => inRange(d.created_at, bounds) && (personId === null || d.made_by?.id === personId));
  if (!result && !decisions.data) return <FrameState title="Loading" />;
  if (list.length === 0)
    return (
      <p className="rec-empty">
        {result
          ? `No decision holds “${words}”.`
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
}
