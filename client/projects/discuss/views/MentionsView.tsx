// The reader's mentions: a list split into recent and earlier ones, and the thread of the picked one
// beside it with a reply box and "Mark done". The inbox's Mentions tab draws the same view.
import { Search } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { VList } from 'virtua';
import { api } from '../../../core/api/catalogue.ts';
import type { Project, Workspace } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { relativeTime } from '../../../core/format/time.ts';
import { FrameState } from '../../../core/frame/PlaceView.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { signal } from '../../../core/prefs/signals.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { refusal } from '../../messages/index.ts';
import { mentionerName, mentionGroups, mentionLine, mentionTime, pickedMention, type Mention } from '../model/mentions.ts';
import type { Thread } from '../model/thread.ts';
import { useDiscussContext } from './DiscussTab.tsx';
import { MakeTaskDialog } from './MakeTaskDialog.tsx';
import { ThreadPanel } from './ThreadPanel.tsx';
import '../../../assets/styles/messages.css';
import '../../../assets/styles/discuss.css';

export interface MentionsViewProps {
  workspace: Workspace;
  /** The project whose mentions these are; null for every project (the inbox). */
  project: Project | null;
  threadId: string | null;
  mentions: { data: Mention[] | undefined; status: string; error: string | null; reload: () => Promise<void> };
}

type Row = { kind: 'head'; key: string; label: string } | { kind: 'mention'; key: string; mention: Mention };

const isTyping = (el: EventTarget | null) => el instanceof HTMLElement && (el.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName));

export function MentionsView({ workspace, project, threadId, mentions }: MentionsViewProps) {
  const now = useNow(60);
  const [search, setSearch] = useState('');
  const [clicked, setClicked] = useState<string | null>(null);
  const [replyFocus, setReplyFocus] = useState(0);
  const list = mentions.data;
  const groups = useMemo(() => mentionGroups(list ?? [], search, now), [list, search, now]);
  const shown = useMemo(() => [...groups.recent, ...groups.earlier], [groups]);
  const picked = pickedMention(shown, clicked, threadId);
  const rows = useMemo<Row[]>(() => {
    const out: Row[] = groups.recent.map((m) => ({ kind: 'mention', key: m.message.id, mention: m }));
    if (groups.earlier.length) out.push({ kind: 'head', key: 'earlier', label: 'Earlier this week' }, ...groups.earlier.map((m): Row => ({ kind: 'mention', key: m.message.id, mention: m })));
    return out;
  }, [groups]);

  // The inbox (and the rail's count) reads mentions too: a change here asks it to read again.
  const changed = () => {
    void mentions.reload();
    signal('inbox-changed');
  };
  const markDone = (m: Mention) => {
    api.setMention(m.project.id, m.message.id, 'done').then(
      () => {
        changed();
        notice({
          tone: 'green',
          title: 'Marked done',
          detail: `${mentionerName(m)}'s mention is under Done`,
          action: { label: 'Undo', run: () => void api.setMention(m.project.id, m.message.id, 'read').then(changed, () => undefined) },
        });
      },
      (e: unknown) => notice({ tone: 'red', title: refusal(e, 'That did not work.') }),
    );
  };
  const openInDiscuss = (m: Mention) => navigate(routes.thread(workspace.slug, m.project.key, m.thread_id));

  // J and K move, R replies, Enter opens the thread in Discuss, E marks done.
  const keys = useRef({ shown, picked });
  keys.current = { shown, picked };
  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if (e.ctrlKey || e.metaKey || e.altKey || isTyping(e.target)) return;
      const { shown: all, picked: now } = keys.current;
      const at = now ? all.indexOf(now) : -1;
      const move = (d: number) => {
        const next = all[Math.max(0, Math.min(all.length - 1, at + d))];
        if (next) setClicked(next.message.id);
      };
      if (e.key === 'j' || e.key === 'J') move(1);
      else if (e.key === 'k' || e.key === 'K') move(-1);
      else if ((e.key === 'r' || e.key === 'R') && now) setReplyFocus((n) => n + 1);
      else if (e.key === 'Enter' && now) openInDiscuss(now);
      else if ((e.key === 'e' || e.key === 'E') && now) markDone(now);
      else return;
      e.preventDefault();
    };
    document.addEventListener('keydown', key);
    return () => document.removeEventListener('keydown', key);
  });

  let body;
  if (!list) {
    body = mentions.status === 'failed' ? <FrameState tone="fail" title={mentions.error ?? 'Could not load this.'} /> : <FrameState title="Loading the mentions" />;
  } else if (list.every((m) => m.state === 'done')) {
    body = <FrameState title="Nothing mentions you here" detail={`When someone in ${project?.name ?? 'a project'} mentions you, the message shows here until you reply or mark it done.`} />;
  } else if (shown.length === 0) {
    body = <FrameState title={`No mention matches “${search.trim()}”`} />;
  } else {
    body = (
      <VList className="mlist" data={rows}>
        {(row: Row) =>
          row.kind === 'head' ? (
            <div key={row.key} className="dday" role="heading" aria-level={3}>
              {row.label}
            </div>
          ) : (
            <button
              key={row.key}
              type="button"
              className={`mrow${row.mention === picked ? ' on' : ''}${row.mention.state === 'read' ? ' dim' : ''}`}
              aria-current={row.mention === picked}
              onClick={() => setClicked(row.mention.message.id)}
            >
              <span className="mrow-head">
                <span className="mrow-who">{mentionerName(row.mention)} mentioned you</span>
                {row.mention.state === 'new' && <span className="pill sm acc">New</span>}
                <span className="mrow-time">{mentionTime(row.mention.message.created_at, now)}</span>
              </span>
              <span className="mrow-line">{mentionLine(row.mention)}</span>
              <span className="pill sm">Mention</span>
            </button>
          )
        }
      </VList>
    );
  }

  return (
    <div className={picked ? 'discuss with-thread' : 'discuss'}>
      <div className="discuss-main">
        <div className="dsearch">
          <Search size={14} aria-hidden />
          <input className="inp sm" type="search" aria-label="Search mentions" placeholder="Search mentions" value={search} onChange={(e) => setSearch(e.target.value)} onKeyDown={(e) => e.key === 'Escape' && setSearch('')} />
        </div>
        <div className="dlist-wrap">{body}</div>
      </div>
      {picked && (
        <ErrorBoundary resetKey={picked.message.id} fallback={() => <aside className="dpanel"><FrameState tone="fail" title="Something went wrong." /></aside>}>
          <MentionPanel key={picked.message.id} workspace={workspace} mention={picked} now={now} focusReply={replyFocus} onDone={() => markDone(picked)} onOpen={() => openInDiscuss(picked)} onReplied={changed} />
        </ErrorBoundary>
      )}
    </div>
  );
}

function MentionPanel({ workspace, mention: m, now, focusReply, onDone, onOpen, onReplied }: { workspace: Workspace; mention: Mention; now: number; focusReply: number; onDone: () => void; onOpen: () => void; onReplied: () => void }) {
  const project = useMemo(() => ({ id: m.project.id, key: m.project.key, name: m.project.name }) as Project, [m.project.id, m.project.key, m.project.name]);
  const [error, setError] = useState<string | null>(null);
  const [making, setMaking] = useState<Thread | null>(null);
  const { ctx, sources, readerId } = useDiscussContext(workspace, project, setError);
  const panel = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (focusReply > 0) panel.current?.querySelector<HTMLTextAreaElement>('textarea')?.focus();
  }, [focusReply]);
  return (
    <div className="mpanel" ref={panel}>
      <div className="mpanel-head">
        <h2>The thread</h2>
        <div className="mpanel-who">{mentionerName(m)} mentioned you</div>
        <div className="mpanel-where">
          {m.project.name} / Discuss · {m.thread_title || 'A thread'} · {relativeTime(m.message.created_at, now)}
        </div>
        <div className="mpanel-acts">
          <button type="button" className="btn sm" onClick={onOpen}>
            Open in Discuss
          </button>
          <button type="button" className="btn pri sm" onClick={onDone}>
            Mark done
          </button>
        </div>
        {error && (
          <p className="msg-err" role="alert">
            {error}
          </p>
        )}
      </div>
      <MentionThread workspace={workspace} project={project} mention={m} ctx={ctx} sources={sources} onMakeTask={setMaking} onReplied={onReplied} />
      {making && <MakeTaskDialog project={project} thread={making} readerId={readerId} onClose={() => setMaking(null)} />}
    </div>
  );
}

function MentionThread({ workspace, project, mention, ctx, sources, onMakeTask, onReplied }: { workspace: Workspace; project: Project; mention: Mention; ctx: ReturnType<typeof useDiscussContext>['ctx']; sources: ReturnType<typeof useDiscussContext>['sources']; onMakeTask: (t: Thread) => void; onReplied: () => void }) {
  return (
    <ThreadPanel
      bare
      workspace={workspace}
      project={project}
      threadId={mention.thread_id}
      ctx={ctx}
      sources={sources}
      highlight={mention.message.id}
      replyPlaceholder="Reply in this thread"
      hint="A reply marks it done. So does the button."
      onClose={() => undefined}
      onMakeTask={onMakeTask}
      onReplied={onReplied}
      missingText="That thread is gone, or you can no longer open it."
    />
  );
}
