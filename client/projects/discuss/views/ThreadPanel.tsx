// The open thread beside the list: its header and menu, the feed of messages, decisions and task
// events, who is answering, and the reply box with quoting, editing and the message keys.
import { MoreHorizontal, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project, Workspace } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { FrameState } from '../../../core/frame/PlaceView.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import { Composer, mayEdit, quotedName, refusal, type AskList, type ComposerHandle, type Message, type Sources } from '../../messages/index.ts';
import { answeringText, decisionCount, repliesText, threadFeed } from '../model/feed.ts';
import { pickAfter, pickBefore, pickStart } from '../model/pick.ts';
import type { Thread } from '../model/thread.ts';
import type { MessageContext } from './DiscussMessage.tsx';
import { ThreadFeed } from './ThreadFeed.tsx';
import { THREAD_MISSING, useThread } from './use-discuss-data.ts';
import { useReadMarks } from './use-read-marks.ts';
import { useStickToBottom } from './use-stick-bottom.ts';

interface Props {
  workspace: Workspace;
  project: Project;
  threadId: string;
  ctx: MessageContext;
  sources: Sources;
  onClose: () => void;
  onMakeTask: (t: Thread) => void;
  /** A mention to mark in the feed (the mentions view). */
  highlight?: string | null;
  /** The reply box's words (the mentions view has its own). */
  replyPlaceholder?: string;
  hint?: string;
  footer?: React.ReactNode;
  onReplied?: () => void;
  /** The header and menu are left out (the mentions view draws its own). */
  bare?: boolean;
  /** What an unreadable thread says. */
  missingText?: string;
}

const isTyping = (el: EventTarget | null) => el instanceof HTMLElement && (el.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName));
const inMenu = (el: EventTarget | null) => el instanceof HTMLElement && el.closest('[role="menu"], [role="dialog"]') !== null;

export function ThreadPanel({ workspace, project, threadId, ctx, sources, onClose, onMakeTask, highlight = null, replyPlaceholder, hint, footer, onReplied, bare = false, missingText = THREAD_MISSING }: Props) {
  const now = useNow(60);
  const loaded = useThread(project.id, threadId);
  const detail = loaded.data ?? null;
  const readerId = ctx.readerId;
  const [error, setError] = useState<string | null>(null);
  const [quote, setQuote] = useState<Message | null>(null);
  const [editing, setEditing] = useState<Message | null>(null);
  const [picked, setPicked] = useState<string | null>(null);
  const [menuAt, setMenuAt] = useState<HTMLElement | null>(null);
  const hovered = useRef<string | null>(null);
  const box = useRef<ComposerHandle>(null);
  const panelCtx = useMemo<MessageContext>(() => ({ ...ctx, onError: setError }), [ctx]);

  useReadMarks(project.id, detail !== null, detail?.last_seq, () => api.readThread(project.id, threadId), `thread:${threadId}`);

  const feed = useMemo(() => (detail ? threadFeed(detail) : []), [detail]);
  const messages = detail?.messages ?? [];
  const answering = answeringText(detail?.answering ?? []);
  const rows = answering ? feed.length + 1 : feed.length;
  const { list, onScroll, toEnd } = useStickToBottom(rows, threadId);

  const startQuote = useCallback((m: Message) => {
    setEditing(null);
    setQuote(m);
    setPicked(null);
    box.current?.focus();
  }, []);
  const startEdit = useCallback((m: Message) => {
    setQuote(null);
    setEditing(m);
    setPicked(null);
    box.current?.setText(m.body);
  }, []);
  const hover = useCallback((id: string | null) => {
    hovered.current = id;
  }, []);
  const stopEdit = () => {
    setEditing(null);
    box.current?.setText('');
  };

  // R and E on the message under the pointer, outside text fields and menus.
  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if (e.ctrlKey || e.metaKey || e.altKey || isTyping(e.target) || inMenu(e.target) || picked) return;
      const m = messages.find((x) => x.id === hovered.current);
      if (!m) return;
      if (e.key === 'r' || e.key === 'R') {
        e.preventDefault();
        startQuote(m);
      } else if ((e.key === 'e' || e.key === 'E') && mayEdit(m, readerId)) {
        e.preventDefault();
        startEdit(m);
      }
    };
    document.addEventListener('keydown', key);
    return () => document.removeEventListener('keydown', key);
  }, [messages, picked, readerId, startQuote, startEdit]);

  // With a message picked: Up and Down move, R and E act, Escape returns to the box.
  const pickedKeys = (e: React.KeyboardEvent) => {
    if (!picked) return;
    const m = messages.find((x) => x.id === picked);
    const stop = () => {
      e.preventDefault();
      e.stopPropagation();
    };
    if (e.key === 'ArrowUp') {
      stop();
      setPicked(pickBefore(messages, picked));
    } else if (e.key === 'ArrowDown') {
      stop();
      setPicked(pickAfter(messages, picked));
    } else if ((e.key === 'r' || e.key === 'R') && m) {
      stop();
      startQuote(m);
    } else if ((e.key === 'e' || e.key === 'E') && m && mayEdit(m, readerId)) {
      stop();
      startEdit(m);
    } else if (e.key === 'Escape') {
      stop();
      setPicked(null);
    }
  };
  useEffect(() => {
    if (!picked) return;
    const i = feed.findIndex((f) => f.kind === 'message' && f.message.id === picked);
    if (i >= 0) list.current?.scrollToIndex(i, { align: 'nearest' });
  }, [picked, feed, list]);

  const send = (body: string, asks: AskList) => {
    setError(null);
    if (editing) {
      const m = editing;
      return api.editMessage(project.id, threadId, m.id, body, asks.mentions.length ? asks.mentions : m.mentions.map((p) => p.id)).then(() => setEditing(null));
    }
    return api.reply(project.id, threadId, { body, reply_to: quote?.id ?? null, ...asks }).then(() => {
      setQuote(null);
      toEnd();
      onReplied?.();
      void loaded.reload();
    });
  };

  const resolve = (on: boolean) => {
    setError(null);
    api.resolveThread(project.id, threadId, on).then(
      () => void loaded.reload(),
      (e: unknown) => setError(refusal(e, 'That did not work.')),
    );
  };

  if (!detail) {
    const missing = loaded.status === 'failed';
    return (
      <aside className="dpanel" aria-label="The thread">
        {!bare && (
          <div className="dpanel-head">
            <span className="dpanel-title">Thread</span>
            <button type="button" className="icon-btn" aria-label="Close the thread" onClick={onClose}>
              <X size={15} aria-hidden />
            </button>
          </div>
        )}
        {missing ? <FrameState tone="fail" title={loaded.error === THREAD_MISSING || !loaded.error || /not exist|cannot open/i.test(loaded.error) ? missingText : loaded.error} /> : <FrameState title="Loading the thread" />}
      </aside>
    );
  }

  const t = detail.thread;
  const decisions = decisionCount(detail.decisions.length);
  const menu: MenuEntry[] = [
    ...(!t.task ? [{ label: 'Make it a task', run: () => onMakeTask(t) }] : []),
    t.resolved_at ? { label: 'Reopen the thread', run: () => resolve(false) } : { label: 'Resolve the thread', run: () => resolve(true) },
    { label: 'Close the thread', run: onClose },
  ];
  const pickedMessage = picked ? messages.find((m) => m.id === picked) : null;
  const placeholder = quote
    ? `Reply to ${quotedName(quote.author, readerId) === 'You' ? 'yourself' : quotedName(quote.author, readerId)}`
    : (replyPlaceholder ?? (t.resolved_at ? 'Reply. The thread stays resolved until someone reopens it.' : 'Reply in the thread'));

  const hints = pickedMessage ? (
    <>
      <span>{pickedMessage.author?.id === readerId ? 'Your message is picked.' : `${quotedName(pickedMessage.author, readerId)}'s message is picked.`}</span>
      <span>↑ ↓ move</span>
      <span>R reply</span>
      {mayEdit(pickedMessage, readerId) && <span>E edit</span>}
      <span>Esc back</span>
    </>
  ) : (
    <span>{hint ?? `${project.name} reads this`}</span>
  );

  return (
    <aside className="dpanel" aria-label="The thread" onKeyDownCapture={pickedKeys}>
      {!bare && (
        <div className="dpanel-head">
          <div className="dpanel-facts">
            {t.task && (
              <button type="button" className="chip" title={t.task.title} onClick={() => t.task && navigate(routes.task(workspace.slug, project.key, t.task.number))}>
                {t.task.key}
              </button>
            )}
            {decisions && <span className="pill sm acc">{decisions}</span>}
            {t.resolved_at && <span className="pill sm run">Resolved</span>}
            <span className="dpanel-count">{repliesText(detail.messages.length)}</span>
          </div>
          <button type="button" className="icon-btn" aria-label="Thread menu" aria-haspopup="menu" onClick={(e) => setMenuAt(e.currentTarget)}>
            <MoreHorizontal size={15} aria-hidden />
          </button>
          <button type="button" className="icon-btn" aria-label="Close the thread" onClick={onClose}>
            <X size={15} aria-hidden />
          </button>
          {menuAt && <Menu anchor={menuAt} label="Thread" entries={menu} onClose={() => setMenuAt(null)} />}
        </div>
      )}
      <ThreadFeed
        listRef={list}
        onScroll={onScroll}
        feed={feed}
        detail={detail}
        answering={answering}
        ctx={panelCtx}
        now={now}
        picked={picked}
        highlight={highlight}
        onReply={startQuote}
        onEdit={startEdit}
        onMakeTask={onMakeTask}
        onFirstDeleted={onClose}
        onHover={hover}
      />
      <Composer
        ref={box}
        className="dbox"
        placeholder={placeholder}
        sources={sources}
        error={error}
        onSend={send}
        onUp={() => {
          const start = pickStart(messages, readerId);
          if (!start) return false;
          setPicked(start);
          return true;
        }}
        onEscape={editing ? stopEdit : quote ? () => setQuote(null) : undefined}
        banner={
          editing ? (
            <div className="msg-banner">
              <span>Editing your message</span>
              <span className="msg-banner-text">Esc</span>
            </div>
          ) : quote ? (
            <div className="msg-banner">
              <span>Replying to {quotedName(quote.author, readerId) === 'You' ? 'yourself' : quotedName(quote.author, readerId)}</span>
              <span className="msg-banner-text">{quote.body}</span>
              <button type="button" className="btn sm ghost" onClick={() => setQuote(null)}>
                Do not quote it
              </button>
            </div>
          ) : null
        }
        actions={
          editing ? (
            <>
              <button type="button" className="btn sm" onClick={stopEdit}>
                Cancel
              </button>
              <button type="button" className="btn pri sm" onClick={() => box.current?.send()}>
                Save
              </button>
            </>
          ) : undefined
        }
        hints={hints}
      />
      {footer}
    </aside>
  );
}

/** Where a thread's panel goes from the list of the project. */
export const threadAddress = (slug: string, key: string, id: string) => routes.thread(slug, key, id);
