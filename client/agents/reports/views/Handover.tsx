// "What it hands over": on the page of a task that has a report, what the work came to. Draws
// nothing when the task has none.
import '../../../assets/styles/asks-reports.css';
import { useContext } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { firstName, relativeTime } from '../../../core/format/index.ts';
import { FrameContext } from '../../../core/frame/frame-context.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { AppLink } from '../../../core/routes/AppLink.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import { agentName } from '../../sessions/model/index.ts';
import { checksRow, decisionsRow, fromLine, handoverFoot, lines, memoryRow, pullRow } from '../rules/handover.ts';
import { parseReports, type Report } from '../rules/model.ts';
import { handoverEvents } from './report-filters.ts';

export interface HandoverProps {
  projectId: string;
  taskNumber: number;
}

interface Read {
  report: Report | null;
  decisions: string[];
  memory: { waiting: number; kept: number };
}

type Loose = Record<string, unknown>;
const listOf = (answer: unknown, field: string): Loose[] => {
  const v = answer && typeof answer === 'object' ? (answer as Loose)[field] : undefined;
  return Array.isArray(v) ? (v.filter((x) => typeof x === 'object' && x !== null) as Loose[]) : [];
};

async function readHandover(projectId: string, taskNumber: number): Promise<Read> {
  const reports = parseReports(await api.reports(projectId)).filter((r) => r.task?.number === taskNumber);
  const report = reports[0] ?? null;
  if (!report) return { report: null, decisions: [], memory: { waiting: 0, kept: 0 } };
  const [decisions, memory] = await Promise.all([api.decisions(projectId).catch(() => null), api.memory(projectId).catch(() => null)]);
  const mine = listOf(memory, 'memory').filter((m) => report.sessionId !== null && m.session_id === report.sessionId);
  return {
    report,
    decisions: listOf(decisions, 'decisions')
      .filter((d) => (d.task as { number?: unknown } | null | undefined)?.number === taskNumber)
      .map((d) => String(d.text ?? '')),
    memory: { waiting: mine.filter((m) => m.state === 'suggested').length, kept: mine.filter((m) => m.state === 'accepted').length },
  };
}

export function Handover({ projectId, taskNumber }: HandoverProps) {
  const frame = useContext(FrameContext);
  const now = useNow();
  const loaded = useProjectLoader<Read>(projectId, () => readHandover(projectId, taskNumber), handoverEvents, taskNumber);
  const read = loaded.data;
  if (!read?.report) return null;
  const report = read.report;
  const project = frame?.projects.find((p) => p.id === projectId) ?? null;
  const slug = frame?.workspace.slug ?? '';
  const change = report.change;
  const evidence = report.evidence;
  const merged = change?.state === 'merged';
  const checks = checksRow(report.checks);
  const decisions = decisionsRow(read.decisions);
  const memory = memoryRow(read.memory.waiting, read.memory.kept);
  const pull = report.pull && !merged ? pullRow(report.pull) : null;
  return (
    <section className="handover" aria-label="What it hands over">
      <div className="handover-head">
        <strong>What it hands over</strong>
        <span className="muted">{fromLine(report, agentName(report.agent), now)}</span>
      </div>
      {project ? (
        <AppLink className="handover-title" to={routes.report(slug, project.key, report.id)}>
          {report.title} <span className="pill plain sm">Report</span>
        </AppLink>
      ) : (
        <div className="handover-title">
          {report.title} <span className="pill plain sm">Report</span>
        </div>
      )}
      <Markdown text={report.summary} projectId={projectId} />
      <dl className="handover-rows">
        <dt>The change</dt>
        <dd>
          {merged ? (
            <>
              <span>
                Merged into {change?.base ?? 'its base'} as <code>{(change?.merged_commit ?? '').slice(0, 7)}</code>
              </span>
              {evidence && <span className="muted">{lines(evidence.added, evidence.removed)}</span>}
              <span className="muted">
                by {firstName(report.author.display_name)}, {relativeTime(change?.updated_at ?? report.postedAt, now)}
              </span>
            </>
          ) : (
            <>
              <code>{evidence?.branch || change?.branch || 'no branch'}</code>
              {evidence && <span className="muted">{lines(evidence.added, evidence.removed)}</span>}
              {change?.state === 'discarded' ? (
                <span className="muted">thrown away</span>
              ) : (
                project &&
                report.sessionId && (
                  <AppLink to={routes.sessionReview(slug, project.key, report.sessionId)} className="btn sm">
                    Review the changes
                  </AppLink>
                )
              )}
            </>
          )}
        </dd>
        {pull && report.pull && (
          <>
            <dt>Pull request</dt>
            <dd>
              <span>{pull.text}</span>
              {pull.merged && <span className="pill run sm">merged</span>}
              {pull.fixed && <span className="muted">{pull.fixed}</span>}
              {report.pull.url && (
                <a href={report.pull.url} target="_blank" rel="noreferrer">
                  Open on GitHub
                </a>
              )}
            </dd>
          </>
        )}
        {checks && (
          <>
            <dt>Checks</dt>
            <dd>{checks}</dd>
          </>
        )}
        {decisions && (
          <>
            <dt>Decisions</dt>
            <dd>{decisions}</dd>
          </>
        )}
        {memory && (
          <>
            <dt>Memory</dt>
            <dd>
              {memory.text}
              {memory.review && project && (
                <AppLink className="btn sm" to={routes.project(slug, project.key, 'context')}>
                  Review
                </AppLink>
              )}
            </dd>
          </>
        )}
      </dl>
      <div className="handover-foot">{handoverFoot(change, (evidence?.files.length ?? 0) > 0)}</div>
    </section>
  );
}
