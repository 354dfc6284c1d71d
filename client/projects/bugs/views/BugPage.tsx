// The bug page of a task of kind bug: header, the recording with its time line, the captured data
// in tabs, and the side panel that starts a session to fix it.
import { useCallback, useEffect, useRef, useState } from 'react';
import '../../../assets/styles/bugs.css';
import { messageOf } from '../../../core/account/use-load.ts';
import { api } from '../../../core/api/catalogue.ts';
import { eventFilters } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { routes } from '../../../core/routes/builders.ts';
import { followInAppLink, navigate } from '../../../core/routes/navigate.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { parseTaskDetail, STATE_INFO, type TaskDetail } from '../../tasks/model/index.ts';
import { parseBugReport, type BugReport } from '../model/report.ts';
import { recordingOffset } from '../model/words.ts';
import { BugData } from './BugData.tsx';
import { BugPlayer, type PlayerHandle } from './BugPlayer.tsx';
import { BugSide } from './BugSide.tsx';

export interface BugPageProps {
  projectId: string;
  taskNumber: number;
  /** Called when the task has no report, and by "The task": the ordinary task page takes over. */
  onNotABug?: () => void;
}

export const REPORT_UNREADABLE = 'The report could not be read.';

/** The workspace slug and project key of the address shown (/w/<slug>/p/<key>/...). */
function placeOfAddress(): { slug: string; key: string } {
  const parts = location.pathname.split('/');
  return { slug: decodeURIComponent(parts[2] ?? ''), key: decodeURIComponent(parts[4] ?? '') };
}

type ReportState = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'ready'; report: BugReport };

function useReport(projectId: string, taskNumber: number, onMissing: () => void): ReportState {
  const [held, setHeld] = useState<ReportState>({ state: 'loading' });
  const missing = useRef(onMissing);
  missing.current = onMissing;
  useEffect(() => {
    let live = true;
    setHeld({ state: 'loading' });
    api.bugReport(projectId, taskNumber).then(
      (answer) => {
        if (!live) return;
        const report = parseBugReport(answer);
        setHeld(report ? { state: 'ready', report } : { state: 'failed', message: REPORT_UNREADABLE });
      },
      (err: unknown) => {
        if (!live) return;
        if ((err as { status?: number } | null)?.status === 404) missing.current();
        else setHeld({ state: 'failed', message: messageOf(err, REPORT_UNREADABLE) });
      },
    );
    return () => {
      live = false;
    };
  }, [projectId, taskNumber]);
  return held;
}

/** The recording's object address while the page is open; released when it closes. */
function useRecording(projectId: string, taskNumber: number, wanted: boolean): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    if (!wanted) return;
    let live = true;
    let made: string | null = null;
    api.bugRecording(projectId, taskNumber).then(
      (blob) => {
        if (!live) return;
        made = URL.createObjectURL(blob);
        setUrl(made);
      },
      () => undefined,
    );
    return () => {
      live = false;
      if (made) URL.revokeObjectURL(made);
      setUrl(null);
    };
  }, [projectId, taskNumber, wanted]);
  return url;
}

export function BugPage({ projectId, taskNumber, onNotABug }: BugPageProps) {
  const notABug = useCallback(() => onNotABug?.(), [onNotABug]);
  const report = useReport(projectId, taskNumber, notABug);
  const detail = useProjectLoader<TaskDetail | null>(projectId, () => api.task(projectId, taskNumber).then(parseTaskDetail), eventFilters.taskPage, taskNumber);
  const ready = report.state === 'ready' ? report.report : null;
  const recording = useRecording(projectId, taskNumber, ready?.has_recording === true);
  const player = useRef<PlayerHandle | null>(null);
  const onReady = useCallback((h: PlayerHandle) => (player.current = h), []);
  const [copied, setCopied] = useState(false);
  const { slug, key } = placeOfAddress();
  const task = detail.data?.task ?? null;

  useEffect(() => {
    if (!copied) return;
    const t = setTimeout(() => setCopied(false), 1500);
    return () => clearTimeout(t);
  }, [copied]);

  const tasksAddress = routes.project(slug, key, 'tasks');
  const offset = ready ? recordingOffset(ready, recording !== null) : 0;

  return (
    <div className="bug-page">
      <header className="bug-header">
        <nav className="bug-crumbs">
          <a href={tasksAddress} onClick={(e) => followInAppLink(e, tasksAddress)}>
            Tasks
          </a>{' '}
          / <span className="bug-title">{task?.title ?? ''}</span>
        </nav>
        <span className="pill fail">Bug</span>
        <span className="bug-key">{task?.key ?? `${key}-${taskNumber}`}</span>
        {task ? <span className={`pill ${STATE_INFO[task.state].tone}`}>{STATE_INFO[task.state].word}</span> : null}
        <span className="bug-grow" />
        <button type="button" className="btn sm" title="The task: its state, who it is for, labels" onClick={notABug}>
          The task
        </button>
        <button
          type="button"
          className="btn sm"
          onClick={() => {
            void navigator.clipboard?.writeText(location.href).then(() => setCopied(true), () => undefined);
          }}
        >
          {copied ? 'Copied' : 'Copy link'}
        </button>
      </header>
      {report.state === 'loading' ? (
        <p className="bug-quiet bug-pad" role="status">
          Loading the report
        </p>
      ) : report.state === 'failed' ? (
        <p className="err bug-pad" role="alert">
          {report.message}
        </p>
      ) : (
        <div className="bug-layout">
          <main className="bug-main">
            <ErrorBoundary fallback={() => <p className="err">{REPORT_UNREADABLE}</p>}>
              <BugPlayer report={report.report} url={recording} offset={offset} onReady={onReady} />
              <BugData report={report.report} offset={offset} onSeek={(at) => player.current?.seek(at)} />
            </ErrorBoundary>
          </main>
          {task ? (
            <ErrorBoundary fallback={() => <p className="err">{REPORT_UNREADABLE}</p>}>
              <BugSide
                projectId={projectId}
                task={task}
                report={report.report}
                messages={detail.data?.messages ?? []}
                links={{ task: (n) => routes.task(slug, key, n), openSession: (id) => navigate(routes.session(slug, key, id)) }}
              />
            </ErrorBoundary>
          ) : null}
        </div>
      )}
    </div>
  );
}
