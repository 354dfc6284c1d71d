// A task's page: header with tabs, Copy link and the More menu; Conversation, Sessions and
// References; the side panel beside them. A bug is shown by the bug page.
import { ArrowLeft, Link2, MoreHorizontal } from 'lucide-react';
import { useEffect, useState, type ComponentType } from 'react';
import '../../../assets/styles/task-page.css';
import { copyText } from '../../../core/account/copy-text.ts';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { placeFor, type PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import { agentName } from '../../../agents/sessions/model/agents.ts';
import type { SessionListItem } from '../../../agents/sessions/model/types.ts';
import { useProjectPeople } from '../../home/use-home-data.ts';
import { nothingOffered, offeredActions, unblockLabel, type ActionId } from '../model/actions.ts';
import { refusal } from '../model/refusal.ts';
import type { Task } from '../model/task.ts';
import { membersOf } from '../pickers/rules.ts';
import { TaskConversation } from './TaskConversation.tsx';
import { TaskDialog, type DialogKind } from './TaskDialogs.tsx';
import { TaskSide } from './TaskSide.tsx';
import { firstOrYou, sessionPill, type SessionLike } from './page-rules.ts';
import { useLabels, useProjectTasks, useTaskDetail, useTaskReferences, useTaskSessions, useTaskWatch, type FiledReference } from './use-task-data.ts';

export const TASK_MISSING = 'That task does not exist, or you cannot open it';

type Tab = 'conversation' | 'sessions' | 'references';

export function TaskScreen({ workspace, project, view }: PlaceProps) {
  if (!project || view?.view !== 'task') return <PlaceView title="Tasks" />;
  return <TaskPage key={`${project.id}:${view.number}`} project={project} slug={workspace.slug} number={view.number} />;
}

type BugProps = { projectId: string; taskNumber: number; onNotABug: () => void };

function TaskPage({ project, slug, number }: { project: Project; slug: string; number: number }) {
  const detail = useTaskDetail(project.id, number);
  const [notABug, setNotABug] = useState(false);
  const task = detail.data?.task;
  const Bug = placeFor('screen:bug') as unknown as ComponentType<BugProps> | null;
  if (task?.kind === 'bug' && !notABug && Bug) {
    return <Bug projectId={project.id} taskNumber={number} onNotABug={() => setNotABug(true)} />;
  }
  const back = (
    <button type="button" className="icon-btn" aria-label="Back to Tasks" onClick={() => navigate(routes.project(slug, project.key, 'tasks'))}>
      <ArrowLeft size={16} aria-hidden />
    </button>
  );
  if (!detail.data) {
    return (
      <PlaceView title={`Tasks / ${project.key}-${number}`} lead={back}>
        {detail.status === 'failed' ? <FrameState title={TASK_MISSING} detail={detail.error ?? undefined} tone="fail" /> : <FrameState title="Loading" />}
      </PlaceView>
    );
  }
  return <LoadedTask project={project} slug={slug} detail={detail.data} back={back} />;
}

function sessionsOf(items: readonly SessionListItem[]): { open: SessionLike[]; hidden: number } {
  const open: SessionLike[] = [];
  let hidden = 0;
  for (const item of items) {
    if (item.visibility === 'open') open.push(item.session);
    else {
      hidden++;
      open.push({ id: item.id, owner: item.owner, agent: item.agent, agent_name: item.agent_name, state: item.state, created_at: item.created_at, updated_at: item.updated_at });
    }
  }
  return { open, hidden };
}

function LoadedTask({ project, slug, detail, back }: { project: Project; slug: string; detail: NonNullable<ReturnType<typeof useTaskDetail>['data']>; back: React.ReactNode }) {
  const frame = useFrame();
  const readerId = frame.me.user.id;
  const now = useNow(30_000);
  const task = detail.task;
  const tasks = useProjectTasks(project.id).data?.tasks ?? [];
  const labels = useLabels(project.id).data?.labels ?? [];
  const sessionsRead = useTaskSessions(project.id, task.number);
  const references = useTaskReferences(project.id, task.number);
  const watch = useTaskWatch(project.id, task.number).data?.events ?? [];
  const fromThread = task.from_thread ?? detail.history.map((h) => h.payload.from_thread).find((t): t is string => typeof t === 'string') ?? null;
  const peopleRead = useProjectPeople(project.id);
  const people = peopleRead.state === 'read' ? membersOf(peopleRead.people.people) : [];
  const { open: sessions, hidden } = sessionsOf(sessionsRead.data?.sessions ?? []);
  const [tab, setTab] = useState<Tab>('conversation');
  const [menuAt, setMenuAt] = useState<HTMLElement | null>(null);
  const [dialog, setDialog] = useState<DialogKind | null>(null);
  const [banner, setBanner] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), 1500);
    return () => clearTimeout(timer);
  }, [copied]);

  const act = (run: () => Promise<unknown>) => {
    setBanner(null);
    run().catch((e: unknown) => setBanner(refusal(e)));
  };

  const run = (id: ActionId) => {
    switch (id) {
      case 'claim':
      case 'renew':
      case 'release':
      case 'reopen':
      case 'cancel':
        act(() => api.taskAction(project.id, task.number, id));
        return;
      default:
        setDialog(id);
    }
  };

  const side = (
    <ErrorBoundary fallback={() => null}>
      <TaskSide
        projectId={project.id}
        projectKey={project.key}
        slug={slug}
        task={task}
        tasks={tasks}
        labels={labels}
        sessions={sessions}
        messages={detail.messages}
        readerId={readerId}
        now={now}
        onNeeds={() => setDialog('needs')}
        onFailed={setBanner}
      />
    </ErrorBoundary>
  );

  const offered = offeredActions(task, readerId);
  const entries: MenuEntry[] = [];
  offered.forEach((a, i) => {
    if (a.danger && !offered.slice(0, i).some((b) => b.danger)) entries.push({ kind: 'separator' });
    entries.push({ label: a.label, danger: a.danger, disabled: a.disabled !== undefined, note: a.disabled, run: () => run(a.id) });
  });
  const unblock = unblockLabel(task, readerId);
  const copy = () => void copyText(window.location.href).then((ok) => ok && setCopied(true));

  return (
    <PlaceView
      title={`Tasks / ${task.key}`}
      lead={back}
      tools={
        <>
          <button type="button" className="btn sm ghost" onClick={copy}>
            <Link2 size={14} aria-hidden /> {copied ? 'Copied' : 'Copy link'}
          </button>
          <button type="button" className="btn sm ghost" aria-haspopup="menu" onClick={(e) => setMenuAt(e.currentTarget)}>
            <MoreHorizontal size={14} aria-hidden /> More
          </button>
        </>
      }
    >
      <div className="task-page">
        <div className="task-main">
        <div className="task-tabs" role="tablist" aria-label="Task">
          {(
            [
              ['conversation', 'Conversation', null],
              ['sessions', 'Sessions', sessions.length],
              ['references', 'References', references.data?.references.length ?? 0],
            ] as const
          ).map(([id, label, count]) => (
            <button key={id} type="button" role="tab" aria-selected={tab === id} className={`task-tab${tab === id ? ' on' : ''}`} onClick={() => setTab(id)}>
              {label}
              {count !== null && <span className="task-count">{count}</span>}
            </button>
          ))}
        </div>
        {banner && (
          <div className="task-banner" role="alert">
            <span>{banner}</span>
            <button type="button" className="btn sm ghost" onClick={() => setBanner(null)}>
              Dismiss
            </button>
          </div>
        )}
        <div className="task-body">
          {tab === 'conversation' && (
            <ErrorBoundary resetKey={task.updated_at} fallback={({ retry }) => <FrameState title="This part of the task could not be shown." tone="fail"><button type="button" className="btn sm" onClick={retry}>Try again</button></FrameState>}>
              <TaskConversation
                projectId={project.id}
                detail={detail}
                sessions={sessions}
                people={people}
                readerId={readerId}
                now={now}
                unblockLabel={unblock}
                onUnblock={() => setDialog('unblock')}
                watch={watch}
                threadAddress={fromThread ? routes.thread(slug, project.key, fromThread) : null}
              />
            </ErrorBoundary>
          )}
          {tab === 'sessions' && <SessionsTab task={task} sessions={sessions} hidden={hidden} loading={sessionsRead.status === 'loading' && !sessionsRead.data} readerId={readerId} slug={slug} projectKey={project.key} />}
          {tab === 'references' && <ReferencesTab task={task} references={references.data?.references ?? []} readerId={readerId} slug={slug} projectKey={project.key} />}
        </div>
        </div>
        <aside className="task-aside" aria-label="About the task">
          {side}
        </aside>
      </div>
      {menuAt && (
        <Menu
          anchor={menuAt}
          label="More"
          entries={entries.length ? entries : [{ label: nothingOffered(task, readerId), disabled: true, run: () => undefined }]}
          onClose={() => setMenuAt(null)}
        />
      )}
      {dialog && <TaskDialog kind={dialog} projectId={project.id} task={task} readerId={readerId} people={people} tasks={tasks} onClose={() => setDialog(null)} />}
    </PlaceView>
  );
}

function SessionsTab({ task, sessions, hidden, loading, readerId, slug, projectKey }: { task: Task; sessions: SessionLike[]; hidden: number; loading: boolean; readerId: string | null; slug: string; projectKey: string }) {
  return (
    <section className="task-list-tab" aria-label={`Sessions on ${task.key}`}>
      <h2 className="task-tab-head">Sessions on {task.key}</h2>
      {loading ? (
        <p className="side-quiet">Loading sessions</p>
      ) : sessions.length === 0 ? (
        <p className="side-quiet">No session has worked on this task yet.</p>
      ) : (
        <ul className="task-rows">
          {sessions.map((s) => {
            const pill = sessionPill(s, readerId);
            const title = (s as { title?: string }).title;
            return (
              <li key={s.id}>
                <button type="button" className="task-row" onClick={() => navigate(routes.session(slug, projectKey, s.id))}>
                  <span className="task-row-title">{title || `${agentName(s.agent, s.agent_name)} for ${firstOrYou(s.owner, readerId)}`}</span>
                  <span className="task-row-sub">
                    {agentName(s.agent, s.agent_name)} · {firstOrYou(s.owner, readerId)}
                  </span>
                  <span className={`pill sm ${pill.tone}`}>{pill.text}</span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {hidden > 0 && <p className="hint">A private session shows only who has it. Everyone else sees its report, not the conversation.</p>}
    </section>
  );
}

function ReferencesTab({ task, references, readerId, slug, projectKey }: { task: Task; references: FiledReference[]; readerId: string | null; slug: string; projectKey: string }) {
  return (
    <section className="task-list-tab" aria-label={`References filed under ${task.key}`}>
      <div className="task-tab-headline">
        <h2 className="task-tab-head">References filed under {task.key}</h2>
        <button type="button" className="btn sm ghost" onClick={() => navigate(routes.project(slug, projectKey, 'canvas'))}>
          Open the Canvas
        </button>
      </div>
      {references.length === 0 ? (
        <p className="side-quiet">Nothing is filed under this task yet. File a reference under it from the Canvas or the browser extension.</p>
      ) : (
        <ul className="task-rows">
          {references.map((r) => (
            <li key={r.id}>
              <a className="task-row" href={/^https?:\/\//i.test(r.url) ? r.url : undefined} target="_blank" rel="noreferrer noopener">
                <span className="task-row-title">{r.title}</span>
                <span className="task-row-sub">
                  {[r.site, `sent by ${r.sent_by ? (r.sent_by.id === readerId ? 'you' : r.sent_by.display_name.split(' ')[0]) : 'someone'}`, r.note].filter(Boolean).join(' · ')}
                </span>
              </a>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
