// The Discuss tab of a project: the list of threads with the box that starts one, the open thread
// beside it, and the Mentions view.
import { Search } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { VList } from 'virtua';
import { api } from '../../../core/api/catalogue.ts';
import type { Project, Workspace } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate, queryParam } from '../../../core/routes/navigate.ts';
import { useConversations } from '../../../core/streams/use-conversations.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { preloadMarkdown } from '../../../core/ui/Markdown.tsx';
import { Composer, type AskList, type ComposerHandle, type Message } from '../../messages/index.ts';
import { discussThreads, everythingCount, firstUnread, listRows, matchesSearch, newDivider, type ListRow } from '../model/list-rules.ts';
import { newMentions } from '../model/mentions.ts';
import type { Thread } from '../model/thread.ts';
import type { MessageContext } from './DiscussMessage.tsx';
import { MakeTaskDialog } from './MakeTaskDialog.tsx';
import { MentionsView } from './MentionsView.tsx';
import { ThreadPanel } from './ThreadPanel.tsx';
import { ThreadRow } from './ThreadRow.tsx';
import { useMentions, useOpenTasks, useSuggestionSources, useThreads } from './use-discuss-data.ts';
import { useReadMarks } from './use-read-marks.ts';
import { useStickToBottom } from './use-stick-bottom.ts';
import '../../../assets/styles/messages.css';
import '../../../assets/styles/discuss.css';

const SEARCH_PAUSE = 150;

export function DiscussTab({ workspace, project, view, label }: PlaceProps) {
  if (!project) return <PlaceView title={label} />;
  const mentions = view?.view === 'mentions';
  const threadId = view?.view === 'thread' ? view.threadId : view?.view === 'mentions' ? (view.threadId ?? null) : null;
  return <Discuss key={project.id} workspace={workspace} project={project} mentions={mentions} threadId={threadId} />;
}

/** The shared bits every Discuss view of a project needs. */
export function useDiscussContext(workspace: Workspace, project: Project, onError: (text: string | null) => void) {
  const frame = useFrame();
  const readerId = frame.me.user.id;
  const tasks = useOpenTasks(project.id);
  const conversations = useConversations(workspace.id);
  const presentKey = frame.members.map((m) => (conversations.isPresent(m.user.id) ? '1' : '0')).join('');
  const here = useMemo(() => {
    if (!frame.members.some((m) => conversations.isPresent(m.user.id) !== undefined)) return null;
    return new Set(frame.members.filter((m) => conversations.isPresent(m.user.id)).map((m) => m.user.id));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [presentKey, frame.members]);
  const sources = useSuggestionSources(project.id, readerId, frame.members, tasks.tasks, here);
  const openTask = useCallback(
    (key: string) => {
      const n = Number(key.split('-').pop());
      if (Number.isFinite(n)) navigate(routes.task(workspace.slug, project.key, n));
    },
    [workspace.slug, project.key],
  );
  const threadLink = useCallback((id: string) => routes.thread(workspace.slug, project.key, id), [workspace.slug, project.key]);
  const ctx = useMemo<MessageContext>(
    () => ({ projectId: project.id, readerId, openTasks: tasks.keys, openTask, threadLink, onError }),
    [project.id, readerId, tasks.keys, openTask, threadLink, onError],
  );
  return { ctx, sources, tasks, readerId, members: frame.members };
}

function Tabs({ workspace, project, mentions, everything, mentionCount }: { workspace: Workspace; project: Project; mentions: boolean; everything: number; mentionCount: number }) {
  const go = (to: string) => navigate(to);
  return (
    <div className="dtabs" role="tablist" aria-label="Discuss">
      <button type="button" role="tab" aria-selected={!mentions} className={mentions ? 'dtab' : 'dtab on'} onClick={() => go(routes.project(workspace.slug, project.key, 'discuss'))}>
        Everything{everything > 0 && <span className="dtab-count">{everything}</span>}
      </button>
      <button type="button" role="tab" aria-selected={mentions} className={mentions ? 'dtab on' : 'dtab'} onClick={() => go(routes.mentions(workspace.slug, project.key))}>
        Mentions{mentionCount > 0 && <span className="dtab-count">{mentionCount}</span>}
      </button>
    </div>
  );
}

function Discuss({ workspace, project, mentions, threadId }: { workspace: Workspace; project: Project; mentions: boolean; threadId: string | null }) {
  const threads = useThreads(project.id);
  const mentionList = useMentions(project.id);
  const list = threads.data;
  useEffect(() => void preloadMarkdown(), []);
  return (
    <PlaceView title="Discuss" tools={<Tabs workspace={workspace} project={project} mentions={mentions} everything={list ? everythingCount(list) : 0} mentionCount={newMentions(mentionList.data ?? [])} />}>
      {mentions ? (
        <MentionsView workspace={workspace} project={project} threadId={threadId} mentions={mentionList} />
      ) : (
        <ThreadsView workspace={workspace} project={project} threadId={threadId} threads={threads} />
      )}
    </PlaceView>
  );
}

function ThreadsView({ workspace, project, threadId, threads }: { workspace: Workspace; project: Project; threadId: string | null; threads: ReturnType<typeof useThreads> }) {
  const now = useNow(60);
  const [error, setError] = useState<string | null>(null);
  const { ctx, sources, readerId } = useDiscussContext(workspace, project, setError);
  const list = threads.data;
  const box = useRef<ComposerHandle>(null);
  const [editing, setEditing] = useState<Message | null>(null);
  const [making, setMaking] = useState<Thread | null>(null);

  // Read marks follow the list while it is on screen.
  useReadMarks(project.id, list !== undefined, list?.last_seq, () => api.readEverything(project.id), 'list');

  // The threads whose first message was unread when the list first loaded in this visit.
  const remembered = useRef<string[] | null>(null);
  if (list && remembered.current === null) remembered.current = firstUnread(list);

  // Search: the server's answer 150 ms after the text changes, with the local match beside it.
  // The palette's "Search Discuss for …" arrives as ?q=.
  const [search, setSearch] = useState(() => queryParam('q') ?? '');
  const text = search.trim().toLowerCase();
  const [named, setNamed] = useState<{ text: string; ids: Set<string> }>({ text: '', ids: new Set() });
  useEffect(() => {
    if (!text) return;
    let live = true;
    const timer = setTimeout(() => {
      api.searchThreads(project.id, text).then(
        (a) => {
          const ids = Array.isArray((a as { thread_ids?: unknown }).thread_ids) ? ((a as { thread_ids: unknown[] }).thread_ids.filter((x) => typeof x === 'string') as string[]) : [];
          if (live) setNamed({ text, ids: new Set(ids) });
        },
        () => undefined,
      );
    }, SEARCH_PAUSE);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [project.id, text]);

  const all = useMemo(() => (list ? discussThreads(list) : []), [list]);
  const shown = useMemo(() => (text ? all.filter((t) => matchesSearch(t, text, named.text === text ? named.ids : new Set())) : all), [all, text, named]);
  const divider = text ? null : newDivider(all, remembered.current ?? [], readerId);
  const rows = useMemo(() => listRows(shown, divider, now), [shown, divider?.threadId, divider?.count, now]); // eslint-disable-line react-hooks/exhaustive-deps
  const { list: listRef, onScroll, toEnd } = useStickToBottom(rows.length, text ? `s:${text}` : 'all');

  const openThread = useCallback(
    (t: Thread, toggle: boolean) => navigate(toggle && t.id === threadId ? routes.project(workspace.slug, project.key, 'discuss') : routes.thread(workspace.slug, project.key, t.id)),
    [threadId, workspace.slug, project.key],
  );
  const openTaskNumber = useCallback((n: number) => navigate(routes.task(workspace.slug, project.key, n)), [workspace.slug, project.key]);
  const edit = useCallback((m: Message) => {
    setEditing(m);
    box.current?.setText(m.body);
  }, []);

  // The open thread stands in the frame's panel beside the list.
  const frame = useFrame();
  const { setPanelDetails, showDetails } = frame;
  const closeThread = useCallback(() => navigate(routes.project(workspace.slug, project.key, 'discuss')), [workspace.slug, project.key]);
  useEffect(() => {
    if (!threadId) {
      setPanelDetails(null);
      return;
    }
    setPanelDetails({
      label: 'Thread',
      title: 'Thread',
      content: (
        <ErrorBoundary resetKey={threadId} fallback={() => <FrameState tone="fail" title="Something went wrong." />}>
          <ThreadPanel key={threadId} workspace={workspace} project={project} threadId={threadId} ctx={ctx} sources={sources} onClose={closeThread} onMakeTask={setMaking} />
        </ErrorBoundary>
      ),
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [threadId, ctx, sources, closeThread]);
  useEffect(() => {
    if (threadId) showDetails();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [threadId]);
  useEffect(() => () => setPanelDetails(null), [setPanelDetails]);

  const send = (body: string, asks: AskList) => {
    setError(null);
    if (editing) {
      const m = editing;
      return api.editMessage(project.id, m.thread_id, m.id, body, asks.mentions.length ? asks.mentions : m.mentions.map((p) => p.id)).then(() => setEditing(null));
    }
    return api.startThread(project.id, { title: '', body, ...asks }).then(() => {
      toEnd();
      void threads.reload();
    });
  };

  const drawRow = (row: ListRow) => {
    if (row.kind === 'day') return <div key={row.key} className="dday" role="heading" aria-level={3}>{row.label}</div>;
    if (row.kind === 'new') return <div key={row.key} className="dnew" role="separator">{row.count} new</div>;
    return (
      <ErrorBoundary key={row.key} fallback={() => <div className="trow-gone">This message could not be shown.</div>}>
        <ThreadRow thread={row.thread} ctx={ctx} now={now} open={row.thread.id === threadId} onOpen={openThread} onOpenTask={openTaskNumber} onEdit={edit} onMakeTask={setMaking} />
      </ErrorBoundary>
    );
  };

  let body;
  if (!list) {
    body = threads.status === 'failed' ? <FrameState tone="fail" title={threads.error ?? 'Could not load this.'} /> : <FrameState title="Loading the messages" />;
  } else if (all.length === 0) {
    body = <FrameState title={`Nothing said in ${project.name} yet`} detail="Write below. Everyone in the project reads it, and replies to a message form its thread." />;
  } else if (shown.length === 0) {
    body = <FrameState title={`No message matches “${search.trim()}”`} />;
  } else {
    body = (
      <VList ref={listRef} className="dlist" data={rows} onScroll={onScroll}>
        {(row: ListRow) => drawRow(row)}
      </VList>
    );
  }

  return (
    <div className="discuss">
      <div className="discuss-main">
        <div className="dsearch">
          <Search size={14} aria-hidden />
          <input className="inp sm" type="search" aria-label="Search Discuss" placeholder="Search Discuss" value={search} onChange={(e) => setSearch(e.target.value)} onKeyDown={(e) => e.key === 'Escape' && setSearch('')} />
        </div>
        <div className="dlist-wrap">{body}</div>
        <Composer
          ref={box}
          className="dbox"
          placeholder={`Message ${project.name}. Mention a person, a bot or an agent`}
          sources={sources}
          error={error}
          onSend={send}
          onEscape={editing ? () => { setEditing(null); box.current?.setText(''); } : undefined}
          banner={editing ? <div className="msg-banner"><span>Editing your message</span><span className="msg-banner-text">Esc</span></div> : null}
          actions={editing ? (
            <>
              <button type="button" className="btn sm" onClick={() => { setEditing(null); box.current?.setText(''); }}>Cancel</button>
              <button type="button" className="btn pri sm" onClick={() => box.current?.send()}>Save</button>
            </>
          ) : undefined}
          hints={
            <>
              <span>Everyone in {project.name} reads this</span>
              {sources.anyAskable && <span>Bots and agents answer when mentioned</span>}
              <span>Enter sends</span>
            </>
          }
        />
      </div>
      {making && <MakeTaskDialog project={project} thread={making} readerId={readerId} onClose={() => setMaking(null)} />}
    </div>
  );
}
