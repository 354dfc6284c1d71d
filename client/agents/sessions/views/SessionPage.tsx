// One session, live: the header with its state and controls, the pinned checklist, the
// conversation, and at the foot the composer or the bar that replaces it once the session is over.
import { useEffect, useMemo, useState } from 'react';
import { ArrowLeft, Check, MoreHorizontal, Square } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { clockTime, firstName } from '../../../core/format/index.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { AppLink } from '../../../core/routes/AppLink.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { anyLayerOpen } from '../../../core/ui/layers.ts';
import { preloadMarkdown } from '../../../core/ui/Markdown.tsx';
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import {
  CONTINUE_FAILED,
  continueAction,
  END_FAILED,
  endDialog,
  escapeStops,
  renameTitle,
  RENAME_FAILED,
  sessionMenu,
  showsHeaderStop,
  TITLE_MAX,
} from '../../composer/rules/index.ts';
import { Composer } from '../../composer/views/Composer.tsx';
import {
  afterLines,
  askedFromLine,
  carriedOnFrom,
  checklistView,
  endBar,
  headerPill,
  OPEN_MISSING,
  OPENING,
  startLine,
  waitingReply,
  type FoldState,
  type Viewer,
} from '../fold/index.ts';
import { agentName, isActive, isWorking, type SessionRecord } from '../model/index.ts';
import { AudienceButton } from './AudienceButton.tsx';
import type { ConversationFacts } from './Conversation.tsx';
import { ConversationList } from './ConversationList.tsx';
import { SessionCardsContext, type SessionCards } from '../../asks/views/card-context.tsx';
import { useSessionPage } from './use-session-page.ts';
import { useLinkedSession } from './use-linked-session.ts';
import { SidePanel } from '../side/views/SidePanel.tsx';
import '../../../assets/styles/sessions.css';

const failure = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);

export function SessionPage({ project, sessionId, slug }: { project: Project; sessionId: string; slug: string }) {
  const { page, version } = useSessionPage(sessionId);
  // The renderer loads while the session does, so its texts do not show plain first.
  useEffect(() => {
    void preloadMarkdown();
  }, []);
  const record = page.record;
  if (page.status === 'failed') {
    return (
      <PlaceView title="Sessions">
        <FrameState title={OPEN_MISSING} detail={page.error ?? undefined} tone="fail" />
      </PlaceView>
    );
  }
  if (!record) {
    return (
      <PlaceView title="Sessions">
        <FrameState title={OPENING} />
      </PlaceView>
    );
  }
  return <LoadedSession project={project} slug={slug} session={record} fold={page.fold} partial={page.partial} version={version} />;
}

function LoadedSession({ project, slug, session, fold, partial, version }: { project: Project; slug: string; session: SessionRecord; fold: FoldState; partial: boolean; version: number }) {
  const frame = useFrame();
  const now = useNow();
  const meId = frame.me.user.id;
  const viewer: Viewer = { meId, owner: session.owner };
  const [renaming, setRenaming] = useState<string | null>(null);
  const [menu, setMenu] = useState<HTMLElement | null>(null);
  const [ending, setEnding] = useState(false);
  const [checklistFolded, setChecklistFolded] = useState(false);
  const [showLog, setShowLog] = useState(0);
  const owner = session.owner.id === meId;
  const name = agentName(session.agent, session.agent_name);
  const machineName = session.machine?.name ?? null;

  const earlier = useLinkedSession(session.continues);
  const newer = useLinkedSession(session.continued_in);
  const pickedUp = useLinkedSession(session.picked_up && session.picked_up !== session.continues ? session.picked_up : null) ?? (session.picked_up ? earlier : null);
  const carried = session.continues ? carriedOnFrom(earlier?.facts ?? null) : null;
  const stop = () => void api.cancel(session.id).catch(() => undefined);
  const startRename = () => setRenaming(session.title);

  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if (e.defaultPrevented) return;
      if (e.key === 'F2' && owner && renaming === null && !anyLayerOpen()) {
        e.preventDefault();
        startRename();
      } else if (e.key === 'Escape' && escapeStops(session, meId, { menu: anyLayerOpen(), dialog: ending, renaming: renaming !== null })) {
        stop();
      }
    };
    window.addEventListener('keydown', key);
    return () => window.removeEventListener('keydown', key);
  });

  const saveRename = (typed: string) => {
    const title = renameTitle(typed, session.title);
    if (title === null) {
      setRenaming(null);
      return;
    }
    api.renameSession(session.id, title).then(
      () => setRenaming(null),
      (e: unknown) => notice({ tone: 'red', title: RENAME_FAILED, detail: failure(e, '') || undefined }),
    );
  };

  const pill = headerPill(session);
  const checklist = checklistView(fold.checklist, isActive(session.state));
  const facts: ConversationFacts = {
    sessionId: session.id,
    projectId: project.id,
    viewer,
    agent: session.agent,
    agentReported: session.agent_name,
    machine: machineName,
    working: isWorking(session.state),
    onTurn: isActive(session.state),
    continued: !!session.continues,
    carriedOn: fold.carriedOn,
  };
  const cards = useMemo<SessionCards>(
    () => ({ project: { id: project.id, key: project.key, name: project.name }, slug, session, changes: fold.changes, meId }),
    [project.id, project.key, project.name, slug, session, fold.changes, meId],
  );
  const last = fold.items[fold.items.length - 1];
  const waiting = isWorking(session.state) && last?.type === 'prompt' ? waitingReply(session.state, machineName) : null;
  const changedFiles = fold.changes?.files.length ?? 0;

  // The header changes with the record, the checklist and the branch, not with every streamed event.
  const tools = useMemo(() => {
    const menuItems = sessionMenu(session, meId, changedFiles);
    return (
      <>
        <span className={`pill ${pill.tone}`} data-tip={pill.tip ?? undefined}>
          <span className="dot" />
          {pill.label}
        </span>
        {checklist && (
          <span className="pips" aria-label={`Checklist ${checklist.count}`}>
            {checklist.entries.map((e, i) => (
              <span key={i} className={`pip ${e.state}`} />
            ))}
          </span>
        )}
        {session.task && (
          <AppLink className="chip key" to={routes.task(slug, project.key, session.task.number)}>
            {session.task.key}
          </AppLink>
        )}
        {session.asked_from && <span className="chip">From the browser</span>}
        <AudienceButton session={session} meId={meId} projectName={project.name} members={frame.members as never} />
        {showsHeaderStop(session, meId) && (
          <button type="button" className="btn sm" onClick={stop}>
            <Square size={11} aria-hidden />
            Stop
          </button>
        )}
        <button type="button" className="icon-btn" aria-label="Session menu" aria-haspopup="menu" onClick={(e) => setMenu(menu ? null : e.currentTarget)}>
          <MoreHorizontal size={16} aria-hidden />
        </button>
        {menu && (
          <Menu
            anchor={menu}
            label="Session menu"
            onClose={() => setMenu(null)}
            entries={menuItems.map((item) => ({
              label: item.label,
              note: item.key ?? item.tip ?? undefined,
              disabled: item.disabled,
              run: () => {
                setMenu(null);
                if (item.label === 'Review the changes') navigate(routes.sessionReview(slug, project.key, session.id));
                else if (item.label === 'Rename') startRename();
                else if (item.label === 'Stop this turn') stop();
                else if (item.label === 'End session') setEnding(true);
              },
            }))}
          />
        )}
      </>
    );
    // The closures read only the session and the menu anchor, both listed.
    // The checklist view is made from fold.checklist, which the fold replaces whenever it changes.
  }, [session, fold.checklist, changedFiles, menu, frame.members, meId, slug, project]);

  return (
    <PlaceView title={session.title} tools={tools}>
      <div className="sess-wrap">
      <div className="sess-row">
      <div className="sess">
        <div className="sess-top">
          <AppLink className="back" to={routes.project(slug, project.key, 'sessions')}>
            <ArrowLeft size={13} aria-hidden />
            Sessions
          </AppLink>
          {renaming !== null && (
            <span className="rename">
              <input
                className="inp sm"
                aria-label="Session name"
                autoFocus
                maxLength={TITLE_MAX}
                value={renaming}
                onChange={(e) => setRenaming(e.target.value)}
                onBlur={() => saveRename(renaming)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') {
                    e.preventDefault();
                    saveRename(renaming);
                  } else if (e.key === 'Escape') {
                    e.preventDefault();
                    e.stopPropagation();
                    setRenaming(null);
                  }
                }}
              />
              <span className="hint-keys">
                <kbd>enter</kbd> saves <kbd>esc</kbd> cancels
              </span>
            </span>
          )}
        </div>
        {checklist && (
          <section className={`checklist${checklistFolded ? ' folded' : ''}`} aria-label="Checklist">
            <button type="button" className="checklist-head" aria-expanded={!checklistFolded} onClick={() => setChecklistFolded(!checklistFolded)}>
              <strong>{checklist.title}</strong>
              <span className="muted">{checklist.count}</span>
            </button>
            {!checklistFolded && <ul>
              {checklist.entries.map((e, i) => (
                <li key={i} className={e.state}>
                  <span className="check-box">{e.state === 'done' && <Check size={11} aria-hidden />}</span>
                  <span className="check-text">{e.content}</span>
                  {e.state === 'now' && <span className="pill run sm">now</span>}
                  {e.doneAt && (
                    <time className="muted check-at" dateTime={e.doneAt}>
                      {clockTime(e.doneAt)}
                    </time>
                  )}
                </li>
              ))}
            </ul>}
          </section>
        )}
        <SessionCardsContext.Provider value={cards}>
        <ConversationList
          items={fold.items}
          partial={partial}
          version={version}
          facts={facts}
          before={
            <>
              {carried && session.continues && (
                <div className="carried">
                  <div>
                    <strong>{carried.title}</strong>
                    {carried.summary && <p className="muted">{carried.summary}</p>}
                  </div>
                  <AppLink className="btn sm" to={routes.session(slug, project.key, session.continues)}>
                    Open the earlier session
                  </AppLink>
                </div>
              )}
              <div className="line start">{startLine(session, viewer, fold.carriedOn, pickedUp ? { startedAt: pickedUp.record.created_at } : null, now)}</div>
              {session.task && (
                <div className="task-card">
                  Working on <strong>{session.task.key}</strong> {session.task.title}
                </div>
              )}
              {session.asked_from && <div className="line">{askedFromLine(session.asked_from)}</div>}
            </>
          }
          after={
            <>
              {waiting && (
                <div className="msg agent waiting" role="status">
                  <span className="spin-dot" />
                  <div className="msg-body">
                    <strong>{waiting.title}</strong>
                    <span className="muted">{waiting.detail}</span>
                  </div>
                </div>
              )}
              {afterLines(session, viewer, fold, newer?.record.created_at ?? null).map((line, i) => (
                <div key={i} className={`line after${session.state === 'machine_offline' ? ' warn' : ''}`}>
                  {line}
                  {session.state === 'failed' && line.startsWith('Stopped at ') && (
                    <button type="button" className="btn sm" onClick={() => setShowLog((n) => n + 1)}>
                      Show log
                    </button>
                  )}
                </div>
              ))}
            </>
          }
        />
        </SessionCardsContext.Provider>
        <Foot session={session} newerTitle={newer?.record.title ?? null} fold={fold} owner={owner} meId={meId} agentLabel={`${name} on ${machineName ?? 'a removed machine'}`} slug={slug} projectKey={project.key} />
      </div>
      <SidePanel key={session.id} session={session} fold={fold} projectId={project.id} projectKey={project.key} slug={slug} meId={meId} showLog={showLog} />
      </div>
      </div>
      {ending && <EndDialog sessionId={session.id} agent={name} onClose={() => setEnding(false)} />}
    </PlaceView>
  );
}

function Foot({ session, newerTitle, fold, owner, meId, agentLabel, slug, projectKey }: { session: SessionRecord; newerTitle: string | null; fold: FoldState; owner: boolean; meId: string; agentLabel: string; slug: string; projectKey: string }) {
  const bar = endBar(session, newerTitle);
  if (bar.kind === 'composer') return owner ? <Composer session={session} settings={fold.settings} settingsKey={JSON.stringify(fold.settings)} agentLabel={agentLabel} agentName={agentName(session.agent, session.agent_name)} /> : null;
  const cont = continueAction(session, meId);
  const open = (id: string) => navigate(routes.session(slug, projectKey, id));
  return (
    <div className="end-bar" role="region" aria-label="Session over">
      <div>
        <strong>{bar.title}</strong>
        <p className="muted">{bar.detail}</p>
      </div>
      {bar.kind === 'continued' && session.continued_in && (
        <button type="button" className="btn sm" onClick={() => open(session.continued_in!)}>
          {bar.button}
        </button>
      )}
      {bar.kind === 'merged' && bar.copyCommit && (
        <button
          type="button"
          className="btn sm"
          onClick={() => void navigator.clipboard?.writeText(bar.copyCommit!).then(() => notice({ title: 'Commit copied' }))}
        >
          Copy commit
        </button>
      )}
      {bar.kind === 'ended' && cont && (
        <button
          type="button"
          className="btn sm pri"
          disabled={!cont.enabled}
          data-tip={!cont.enabled ? cont.tip : undefined}
          onClick={() => {
            if (!cont.enabled) return;
            if (cont.action === 'open' && session.continued_in) open(session.continued_in);
            else
              api.continueSession(session.id).then(
                (answer) => {
                  const id = (answer as { id?: string; session?: { id?: string } } | undefined)?.id ?? (answer as { session?: { id?: string } })?.session?.id;
                  if (id) open(id);
                },
                (e: unknown) => notice({ tone: 'red', title: CONTINUE_FAILED, detail: failure(e, '') || undefined }),
              );
          }}
        >
          {bar.button}
        </button>
      )}
    </div>
  );
}

function EndDialog({ sessionId, agent, onClose }: { sessionId: string; agent: string; onClose: () => void }) {
  const texts = endDialog(agent);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  return (
    <Dialog
      title={texts.title}
      onClose={onClose}
      size="sm"
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            {texts.cancel}
          </button>
          <button
            type="button"
            className="btn pri danger"
            disabled={busy}
            onClick={() => {
              setBusy(true);
              api.endSession(sessionId).then(onClose, (e: unknown) => {
                setBusy(false);
                setError(failure(e, END_FAILED));
              });
            }}
          >
            {texts.confirm}
          </button>
        </>
      }
    >
      <p>{texts.text}</p>
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
    </Dialog>
  );
}

export const ownerFirstName = (session: SessionRecord) => firstName(session.owner.display_name);
