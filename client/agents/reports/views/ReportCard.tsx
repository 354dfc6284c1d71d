// "Report to <project>": the agent's latest draft in the session; its owner edits and posts it.
import { useEffect, useState } from 'react';
import { FileText } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import type { ReportDraft } from '../../sessions/fold/index.ts';
import { failureText, useSessionCards } from '../../asks/views/card-context.tsx';
import { CHANGELOG_WORDS, changesLine, editSavable, LINE_MAX, postBody, postedLine, reportPill, SUMMARY_MAX, taskLine, TITLE_MAX, type Edit } from '../rules/card.ts';
import { parseReportDetail, type ReportDetail } from '../rules/model.ts';

const TONES: Record<string, string> = { green: 'run', blue: 'info', amber: 'warn' };

export function ChangelogPill({ kind }: { kind: string }) {
  const words = CHANGELOG_WORDS[kind] ?? CHANGELOG_WORDS.changed;
  return <span className={`pill sm ${TONES[words.tone]}`}>{words.word}</span>;
}

/** After posting: the report as the project keeps it, and the task's state. */
function usePosted(reportId: string | null, projectId: string | null, taskNumber: number | null) {
  const [detail, setDetail] = useState<ReportDetail | null>(null);
  const [taskDone, setTaskDone] = useState(false);
  useEffect(() => {
    if (!reportId) return;
    let live = true;
    api.report(reportId).then(
      (answer) => live && setDetail(parseReportDetail(answer)),
      () => undefined,
    );
    if (projectId && taskNumber !== null) {
      api.task(projectId, taskNumber).then(
        (answer) => {
          const task = (answer as { task?: { state?: unknown } }).task ?? (answer as { state?: unknown });
          if (live) setTaskDone(task?.state === 'completed');
        },
        () => undefined,
      );
    }
    return () => {
      live = false;
    };
  }, [reportId, projectId, taskNumber]);
  return { detail, taskDone: taskDone || detail?.taskState === 'completed' };
}

export function ReportCard({ draft, sessionId, owner }: { draft: ReportDraft; sessionId: string; owner: boolean }) {
  const cards = useSessionCards();
  const now = useNow();
  const project = cards?.project.name ?? 'the project';
  const session = cards?.session ?? null;
  const [edit, setEdit] = useState<Edit | null>(null);
  const [kept, setKept] = useState<Edit | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const { detail, taskDone } = usePosted(draft.posted ? draft.reportId : null, cards?.project.id ?? null, session?.task?.number ?? null);

  const fromDraft: Edit = { title: draft.title, summary: draft.summary, kind: draft.changelog?.kind ?? 'changed', line: draft.changelog?.text ?? '' };
  const posted = draft.posted;
  // A new draft replaces what was kept here, unless it was posted.
  useEffect(() => {
    if (!posted) setKept(null);
  }, [posted, draft.title, draft.summary, draft.changelog?.kind, draft.changelog?.text]);
  // Once posted, the card shows the report as the project keeps it.
  const fromReport: Edit | null = detail
    ? { title: detail.report.title, summary: detail.report.summary, kind: detail.report.changelog?.kind ?? 'changed', line: detail.report.changelog?.text ?? '' }
    : null;
  const shown = (posted ? (fromReport ?? kept) : kept) ?? fromDraft;
  const files = detail?.report.evidence?.files ?? cards?.changes?.files ?? [];
  const changes = changesLine(files);
  const branch = detail?.report.evidence?.branch ?? session?.branch ?? '';
  const task = session?.task ?? null;

  const post = () => {
    setBusy(true);
    setError(null);
    api.postReport(sessionId, postBody(shown, draft.checks)).then(
      () => setBusy(false),
      (e: unknown) => {
        setBusy(false);
        setError(failureText(e, 'Could not post the report.'));
      },
    );
  };

  return (
    <section className="report-card" aria-label={`Report to ${project}`}>
      <div className="report-head">
        <FileText size={14} aria-hidden />
        <strong>Report to {project}</strong>
        <span className={`pill sm ${posted ? 'run' : edit ? 'acc' : 'plain'}`}>{reportPill(posted, edit !== null)}</span>
      </div>
      {edit ? (
        <div className="report-edit">
          <label>
            <span>Title</span>
            <input value={edit.title} maxLength={TITLE_MAX} onChange={(e) => setEdit({ ...edit, title: e.target.value })} />
          </label>
          <label>
            <span>Summary</span>
            <textarea rows={8} value={edit.summary} maxLength={SUMMARY_MAX} onChange={(e) => setEdit({ ...edit, summary: e.target.value })} />
          </label>
          <div className="report-line">
            <span>Changelog line</span>
            <span className="seg" role="radiogroup" aria-label="Changelog kind">
              {Object.entries(CHANGELOG_WORDS).map(([kind, w]) => (
                <button key={kind} type="button" role="radio" aria-checked={edit.kind === kind} className={`btn sm${edit.kind === kind ? ' on' : ' ghost'}`} onClick={() => setEdit({ ...edit, kind })}>
                  {w.word}
                </button>
              ))}
            </span>
            <input aria-label="The changelog line" value={edit.line} maxLength={LINE_MAX} onChange={(e) => setEdit({ ...edit, line: e.target.value })} />
            <span className="muted">Leave it empty to post without a changelog line.</span>
          </div>
          <div className="muted">Task, branch and changes come from the session</div>
          <div className="ask-foot">
            <span className="ask-btns">
              <button type="button" className="btn sm ghost" onClick={() => setEdit(null)}>
                Cancel
              </button>
              <button
                type="button"
                className="btn sm pri"
                disabled={!editSavable(edit)}
                onClick={() => {
                  setKept(edit);
                  setEdit(null);
                }}
              >
                Save
              </button>
            </span>
          </div>
        </div>
      ) : (
        <>
          <h3 className="report-title">{shown.title}</h3>
          <Markdown text={shown.summary} projectId={cards?.project.id} />
          <dl className="report-facts">
            {task && (
              <>
                <dt>Task</dt>
                <dd>{taskLine(task, posted, taskDone)}</dd>
              </>
            )}
            {branch && (
              <>
                <dt>Branch</dt>
                <dd>
                  <code>{branch}</code>
                </dd>
              </>
            )}
            <dt>Changes</dt>
            <dd>
              {changes.count}
              {changes.added && <span className="add"> {changes.added}</span>}
              {changes.removed && <span className="del"> {changes.removed}</span>}
            </dd>
            {shown.line.trim() && (
              <>
                <dt>Changelog</dt>
                <dd>
                  <ChangelogPill kind={shown.kind} /> {shown.line.trim()}
                </dd>
              </>
            )}
          </dl>
          {posted ? (
            <div className="muted report-posted">
              {postedLine({
                author: detail ? (detail.report.author.id === cards?.meId ? 'You' : detail.report.author.display_name) : null,
                project,
                postedAt: detail?.report.postedAt ?? null,
                now,
                taskKey: task?.key ?? null,
                completed: taskDone,
              })}
            </div>
          ) : (
            owner && (
              <div className="ask-foot">
                <span className={error ? 'err' : 'muted'}>{error ?? 'Your prompts and the conversation are not in it'}</span>
                <span className="ask-btns">
                  <button type="button" className="btn sm ghost" disabled={busy} onClick={() => setEdit(shown)}>
                    Edit
                  </button>
                  <button type="button" className="btn sm pri" disabled={busy} onClick={post}>
                    Post report
                  </button>
                </span>
              </div>
            )
          )}
        </>
      )}
    </section>
  );
}
