// The report page: what a session handed over to its project, with its evidence and checks.
import '../../../assets/styles/asks-reports.css';
import { useState } from 'react';
import { ArrowLeft, Check, Link2, MoreHorizontal, X } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { copyText } from '../../../core/account/copy-text.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { AppLink } from '../../../core/routes/AppLink.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { agentName } from '../../sessions/model/index.ts';
import { AgentMark } from '../../sessions/views/AgentMark.tsx';
import { counted } from '../../../core/format/index.ts';
import { parseReportDetail, type ReportDetail } from '../rules/model.ts';
import { audienceWords, branchStat, byLine, costText, filesStat, githubCheck, postedWhen, splitSummary, taskStatePill, testStat, workedMinutes } from '../rules/page.ts';
import { reportEvents } from './report-filters.ts';

const READ_FAILED = 'The report could not be read.';

export function ReportPage({ workspace, project, view }: PlaceProps) {
  const reportId = view?.view === 'report' ? view.reportId : '';
  const loaded = useProjectLoader<ReportDetail | null>(project?.id, () => api.report(reportId).then(parseReportDetail), reportEvents, reportId);
  if (!project) return <PlaceView title="Report" />;
  const slug = workspace.slug;
  const detail = loaded.data ?? null;
  const back = (
    <AppLink className="icon-btn" to={routes.project(slug, project.key, 'tasks')} aria-label="Back to Tasks">
      <ArrowLeft size={15} aria-hidden />
    </AppLink>
  );
  if (loaded.status === 'failed' || (loaded.data === null && loaded.status !== 'loading')) {
    return (
      <PlaceView title="Report" lead={back}>
        <FrameState title={READ_FAILED} detail={loaded.error ?? undefined} tone="fail" />
      </PlaceView>
    );
  }
  if (!detail) {
    return (
      <PlaceView title="Report" lead={back}>
        <div className="report-page" aria-busy="true" aria-label="Reading the report">
          <div>
            {[70, 90, 60, 80].map((w, i) => (
              <div key={i} className="placeholder-line" style={{ width: `${w}%` }} />
            ))}
          </div>
        </div>
      </PlaceView>
    );
  }
  return <LoadedReport detail={detail} slug={slug} projectKey={project.key} projectName={project.name} projectId={project.id} back={back} reload={loaded.reload} />;
}

function LoadedReport({ detail, slug, projectKey, projectName, projectId, back, reload }: { detail: ReportDetail; slug: string; projectKey: string; projectName: string; projectId: string; back: React.ReactNode; reload: () => Promise<void> }) {
  const now = useNow();
  const { report, session } = detail;
  const [menu, setMenu] = useState<HTMLElement | null>(null);
  const [side, setSide] = useState<'details' | 'changes'>('details');
  const link = () => copyText(window.location.href).then((ok) => ok && notice({ tone: 'green', title: 'Copied the link' }));
  const pill = taskStatePill(detail.taskState);
  const files = report.evidence?.files ?? [];
  const fstat = filesStat(report.evidence ? files : null);
  const tstat = testStat(report.checks);
  const bstat = branchStat(report.evidence?.branch ?? null, detail.pull ?? report.pull?.number ?? null);
  const { lead, rest } = splitSummary(report.summary);
  const agent = report.agent ? agentName(report.agent) : '';
  const cost = costText(session?.cost ?? null);
  const mayOpenSession = session !== null;
  const crumbs = (
    <>
      {back}
      <span className="crumbs">
        {report.task ? (
          <AppLink className="chip key" to={routes.task(slug, projectKey, report.task.number)}>
            {report.task.key}
          </AppLink>
        ) : (
          <span className="muted">{projectName}</span>
        )}
        <span className="muted">/</span>
      </span>
    </>
  );
  return (
    <PlaceView
      title="Report"
      lead={crumbs}
      tools={
        <>
          {pill && <span className={`pill ${pill.red ? 'fail' : pill.word === 'Finished' ? 'run' : 'plain'}`}>{pill.word}</span>}
          <button type="button" className="btn sm ghost" onClick={() => void link()}>
            <Link2 size={13} aria-hidden />
            Copy link
          </button>
          {report.task && (
            <button type="button" className="btn sm" onClick={() => navigate(routes.task(slug, projectKey, report.task!.number))}>
              Open the task
            </button>
          )}
          <button type="button" className="icon-btn" aria-label="More" aria-haspopup="menu" onClick={(e) => setMenu(menu ? null : e.currentTarget)}>
            <MoreHorizontal size={16} aria-hidden />
          </button>
          {menu && (
            <Menu
              anchor={menu}
              label="More"
              onClose={() => setMenu(null)}
              entries={[
                ...(mayOpenSession ? [{ label: 'Open the session', run: () => navigate(routes.session(slug, projectKey, session!.id)) }] : []),
                { label: 'Open the changelog', run: () => navigate(routes.project(slug, projectKey, 'context')) },
                { label: 'Copy link', run: () => void link() },
              ].map((e) => ({ ...e, run: () => (setMenu(null), e.run()) }))}
            />
          )}
        </>
      }
    >
      <div className="report-page">
        <article>
          <div className="report-meta">
            {report.agent && <AgentMark id={report.agent} size="sm" />}
            <span>{byLine(agent, report.author.display_name)}</span>
            <span>·</span>
            <time dateTime={report.postedAt}>{postedWhen(report.postedAt, now)}</time>
            {session && (
              <>
                <span>·</span>
                <span>{workedMinutes(session.startedAt, session.doneAt, report.postedAt)}</span>
              </>
            )}
            {cost && (
              <>
                <span>·</span>
                <span>{cost}</span>
              </>
            )}
          </div>
          <h1>{report.title}</h1>
          {lead && <Markdown text={lead} projectId={projectId} />}
          <div className="report-stats">
            <div className="report-stat">
              <span className="label">Files changed</span>
              <span className="value">{fstat.value}</span>
              <span className="detail">
                {fstat.added && <span className="add">{fstat.added} </span>}
                {fstat.removed && <span className="del">{fstat.removed}</span>}
              </span>
            </div>
            <div className="report-stat">
              <span className="label">{tstat.label}</span>
              <span className="value">{tstat.value}</span>
              <span className="detail" title={tstat.detail}>
                {tstat.detail}
              </span>
            </div>
            <div className="report-stat">
              <span className="label">Branch</span>
              <span className="value">
                <code>{bstat.value}</code>
              </span>
              <span className="detail">{bstat.detail}</span>
            </div>
          </div>
          {rest && <Markdown text={rest} projectId={projectId} />}
          {detail.memory.length > 0 && <MemoryLines lines={detail.memory} projectId={projectId} reload={reload} />}
        </article>
        <aside className="report-side" aria-label="Report details">
          <div className="seg" role="tablist">
            <button type="button" role="tab" aria-selected={side === 'details'} className={`btn sm${side === 'details' ? ' on' : ' ghost'}`} onClick={() => setSide('details')}>
              Details
            </button>
            <button type="button" role="tab" aria-selected={side === 'changes'} className={`btn sm${side === 'changes' ? ' on' : ' ghost'}`} onClick={() => setSide('changes')}>
              Changes {files.length}
            </button>
          </div>
          {side === 'details' ? <Details detail={detail} slug={slug} projectKey={projectKey} /> : <Changes detail={detail} />}
        </aside>
      </div>
    </PlaceView>
  );
}

function Details({ detail, slug, projectKey }: { detail: ReportDetail; slug: string; projectKey: string }) {
  const { report, session } = detail;
  const files = report.evidence?.files ?? [];
  return (
    <>
      <dl>
        <dt>Session</dt>
        <dd>{session ? <AppLink to={routes.session(slug, projectKey, session.id)}>{session.title}</AppLink> : report.sessionId ? 'you cannot open it' : 'none'}</dd>
        {session && (
          <>
            <dt>Machine</dt>
            <dd>{session.machine ?? 'removed'}</dd>
            <dt>Model</dt>
            <dd>{session.model ?? 'the agent’s own'}</dd>
            <dt>Ran</dt>
            <dd>
              {new Date(session.startedAt).toLocaleString('en-US', { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' })} to{' '}
              {new Date(session.doneAt ?? report.postedAt).toLocaleString('en-US', { hour: 'numeric', minute: '2-digit' })}
            </dd>
          </>
        )}
        <dt>Who can open it</dt>
        <dd>{audienceWords(detail.audience, report.author.display_name)}</dd>
      </dl>
      <section>
        <h2>Files {files.length}</h2>
        {files.length === 0 ? (
          <p className="muted">No files changed.</p>
        ) : (
          <ul>
            {files.map((f) => (
              <li key={f.path}>
                <span className="path">{f.path}</span>
                <span className="add">+{f.added}</span>
                <span className="del">−{f.removed}</span>
              </li>
            ))}
          </ul>
        )}
      </section>
      <section>
        <h2>Checks</h2>
        {report.checks.length === 0 && detail.githubChecks.length === 0 ? (
          <p className="muted">The agent reported no checks, and GitHub has told of none for this branch.</p>
        ) : (
          <ul>
            {report.checks.map((c, i) => (
              <li key={i}>
                {c.passed ? <Check size={12} className="pass" aria-label="passed" /> : <X size={12} className="failx" aria-label="failed" />}
                <code>{c.command}</code>
                <span className="muted">{c.result}</span>
              </li>
            ))}
            {detail.githubChecks.length > 0 && <li className="muted">From GitHub</li>}
            {detail.githubChecks.map((c, i) => {
              const g = githubCheck(c);
              return (
                <li key={`g${i}`}>
                  {g.passing ? <Check size={12} className="pass" aria-label="passing" /> : <X size={12} className="failx" aria-label="not passing" />}
                  <span>{c.name}</span>
                  <span className="muted">{g.word}</span>
                </li>
              );
            })}
          </ul>
        )}
      </section>
    </>
  );
}

function Changes({ detail }: { detail: ReportDetail }) {
  const e = detail.report.evidence;
  const files = e?.files ?? [];
  return (
    <section>
      <h2>
        {counted(files.length, 'file')} <span className="add">+{e?.added ?? 0}</span> <span className="del">−{e?.removed ?? 0}</span>
      </h2>
      <ul>
        {files.map((f) => (
          <li key={f.path}>
            <span className="path">{f.path}</span>
            <span className="add">+{f.added}</span>
            <span className="del">−{f.removed}</span>
          </li>
        ))}
      </ul>
      <p className="muted">
        {detail.session ? 'The lines themselves are in the session’s Changes, on its branch.' : 'The lines themselves are on the branch, and in the session for who may open it.'}
      </p>
    </section>
  );
}

function MemoryLines({ lines, projectId, reload }: { lines: { id: string; text: string }[]; projectId: string; reload: () => Promise<void> }) {
  const [busy, setBusy] = useState<string | null>(null);
  const review = (id: string, verdict: 'accept' | 'dismiss') => {
    setBusy(id);
    api.reviewMemory(projectId, id, verdict).then(
      () => {
        setBusy(null);
        notice({ tone: 'green', title: verdict === 'accept' ? 'Kept, every agent reads it now' : 'Set aside' });
        void reload();
      },
      () => {
        setBusy(null);
        notice({ tone: 'red', title: 'It did not change' });
      },
    );
  };
  return (
    <section className="report-memory" aria-label="From this report">
      <h3>
        From this report <span className="muted">waiting for a person</span>
      </h3>
      {lines.map((m) => (
        <div key={m.id} className="report-memory-line">
          <span className="pill plain sm">memory line</span>
          <span>{m.text}</span>
          <span className="ask-btns">
            <button type="button" className="btn sm ghost" disabled={busy === m.id} onClick={() => review(m.id, 'dismiss')}>
              Not now
            </button>
            <button type="button" className="btn sm" disabled={busy === m.id} onClick={() => review(m.id, 'accept')}>
              Keep it
            </button>
          </span>
        </div>
      ))}
    </section>
  );
}
