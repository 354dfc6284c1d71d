// The bug page's side panel: the report at a glance, "Fix it" (a session on the bug), and comments.
import { useState } from 'react';
import { buildStartRequest, homeAgentPick, starterRefusal, START_FAILED } from '../../../agents/composer/rules/index.ts';
import { AgentPickSelect } from '../../../agents/composer/views/AgentPickSelect.tsx';
import { useMachines } from '../../../agents/machines/views/use-machines.ts';
import { messageOf } from '../../../core/account/use-load.ts';
import { api } from '../../../core/api/catalogue.ts';
import { firstName } from '../../../core/format/people.ts';
import { relativeTime } from '../../../core/format/time.ts';
import { homeAgent } from '../../../core/prefs/local-choices.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { followInAppLink } from '../../../core/routes/navigate.ts';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import type { Task, TaskMessage } from '../../tasks/model/index.ts';
import { fixPrompt } from '../model/fix-prompt.ts';
import type { BugReport } from '../model/report.ts';
import { browserShort, withoutScheme } from '../model/words.ts';
import { Masked } from './Masked.tsx';

export interface SideLinks {
  task(number: number): string;
  openSession(id: string): void;
}

export function BugSide({ projectId, task, report, messages, links }: { projectId: string; task: Task; report: BugReport; messages: readonly TaskMessage[]; links: SideLinks }) {
  const [tab, setTab] = useState<'report' | 'comments'>('report');
  return (
    <aside className="bug-side">
      <div className="bug-tabs" role="tablist" aria-label="About the bug">
        <button type="button" role="tab" aria-selected={tab === 'report'} className={tab === 'report' ? 'bug-tab on' : 'bug-tab'} onClick={() => setTab('report')}>
          The report
        </button>
        <button type="button" role="tab" aria-selected={tab === 'comments'} className={tab === 'comments' ? 'bug-tab on' : 'bug-tab'} onClick={() => setTab('comments')}>
          Comments <span className="bug-count">{messages.length}</span>
        </button>
      </div>
      {tab === 'report' ? (
        <div role="tabpanel" className="bug-side-body">
          <ReportFacts report={report} links={links} />
          <FixIt projectId={projectId} task={task} report={report} onStarted={links.openSession} />
        </div>
      ) : (
        <div role="tabpanel" className="bug-side-body">
          <Comments projectId={projectId} task={task} messages={messages} />
        </div>
      )}
    </aside>
  );
}

function ReportFacts({ report, links }: { report: BugReport; links: SideLinks }) {
  const who = report.reported_by ? firstName(report.reported_by.display_name) || 'Someone' : 'Someone';
  return (
    <section className="bug-facts-side">
      <p className="bug-who">
        <strong>{who} reported it</strong>
        <br />
        <span className="bug-quiet">from the browser extension · {report.created_at ? relativeTime(report.created_at) : ''}</span>
      </p>
      <dl className="bug-facts">
        {report.while_task ? (
          <>
            <dt>While testing</dt>
            <dd>
              <a href={links.task(report.while_task.number)} onClick={(e) => followInAppLink(e, links.task(report.while_task?.number ?? 0))}>
                {report.while_task.key} {report.while_task.title}
              </a>
            </dd>
          </>
        ) : null}
        <dt>Page</dt>
        <dd className="bug-break">
          <Masked text={withoutScheme(report.page_url)} />
        </dd>
        <dt>Browser</dt>
        <dd>{browserShort(report.browser)}</dd>
        <dt>What happened</dt>
        <dd className={report.what_happened.trim() ? 'bug-words' : 'bug-quiet'}>{report.what_happened.trim() ? <Masked text={report.what_happened} /> : 'Nothing was written.'}</dd>
      </dl>
    </section>
  );
}

function FixIt({ projectId, task, report, onStarted }: { projectId: string; task: Task; report: BugReport; onStarted: (id: string) => void }) {
  const { machines } = useMachines();
  const [choice, setChoice] = useState(() => homeAgent());
  const [check, setCheck] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const pick = machines ? homeAgentPick(machines, choice, prefs.sessionMachine()) : null;
  const refused = machines === null ? null : starterRefusal(machines, pick?.machine ?? null, pick?.agentId ?? null, 'task');

  const start = () => {
    if (!pick || refused || busy) return;
    setBusy(true);
    setError(null);
    const body = buildStartRequest('bug', {
      prompt: fixPrompt(task, report, check),
      machine: pick.machine,
      agentId: pick.agentId,
      taskNumber: task.number,
      defaultAudience: prefs.sessionAudience(),
    });
    api.startSession(projectId, body).then(
      (session) => {
        prefs.setSessionMachine(pick.machine.id);
        setBusy(false);
        if (typeof session.id === 'string') onStarted(session.id);
      },
      (err: unknown) => {
        setBusy(false);
        setError(messageOf(err, START_FAILED));
      },
    );
  };

  return (
    <section className="bug-fix" aria-label="Fix it">
      <h3>Fix it</h3>
      {machines === null ? (
        <p className="bug-quiet">Reading your machines</p>
      ) : (
        <AgentPickSelect machines={machines} pick={pick} onPick={setChoice} />
      )}
      <label className="bug-switch">
        <input type="checkbox" role="switch" checked={check} onChange={(e) => setCheck(e.target.checked)} /> Check the fix in my browser
      </label>
      <p className="bug-quiet">Starts a session on the bug</p>
      <button type="button" className="btn pri" disabled={busy || !!refused || machines === null} title={refused ?? undefined} onClick={start}>
        Start a session
      </button>
      {refused || error ? (
        <p className="err" role="alert">
          {error ?? refused}
        </p>
      ) : null}
      <p className="bug-note">The agent is given the steps, the console and the calls. The recording is for people.</p>
    </section>
  );
}

function Comments({ projectId, task, messages }: { projectId: string; task: Task; messages: readonly TaskMessage[] }) {
  const [body, setBody] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const send = () => {
    const text = body.trim();
    if (!text || busy) return;
    setBusy(true);
    setError(null);
    api.reply(projectId, task.thread_id, { body: text }).then(
      () => {
        setBusy(false);
        setBody('');
      },
      (err: unknown) => {
        setBusy(false);
        setError(messageOf(err, 'That did not work.'));
      },
    );
  };
  return (
    <section className="bug-comments">
      {messages.length === 0 ? <p className="bug-quiet">No comments yet. Ask the reporter, or @ an agent.</p> : null}
      <ul className="bug-messages">
        {messages.map((m) => (
          <li key={m.id} className="bug-message">
            <div className="bug-quiet">
              {m.agent ?? m.bot ?? (m.author ? firstName(m.author.display_name) : 'Someone')} · {relativeTime(m.created_at)}
            </div>
            <Markdown text={m.body} projectId={projectId} />
          </li>
        ))}
      </ul>
      <textarea
        className="inp"
        aria-label="Comment on the bug"
        placeholder="Comment on the bug"
        value={body}
        maxLength={8000}
        onChange={(e) => setBody(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) send();
        }}
      />
      <button type="button" className="btn sm" disabled={busy || !body.trim()} onClick={send}>
        Comment
      </button>
      {error ? (
        <p className="err" role="alert">
          {error}
        </p>
      ) : null}
    </section>
  );
}
