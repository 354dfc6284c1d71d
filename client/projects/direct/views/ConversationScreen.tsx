// A direct conversation under People: the list of conversations, the feed with its box, and the
// About panel. Everything shown is what the server answered; the conversations stream says when to
// read again, who is here and who is typing.
import { MoreHorizontal, PanelRight, Search } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { firstName } from '../../../core/format/index.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { onTaskMade, openNewTask } from '../../../core/frame/new-task-event.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { DM_ABOUT_HIDDEN_KEY } from '../../../core/prefs/keys.ts';
import { readLocal, writeLocal } from '../../../core/prefs/storage.ts';
import { navigate, queryParam } from '../../../core/routes/navigate.ts';
import { routes } from '../../../core/routes/builders.ts';
import { useConversations } from '../../../core/streams/use-conversations.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { ActionMenu, EmojiPicker, reactionOn, type MessageAction } from '../../messages/index.ts';
import { parseConversationList, reconcileConversations, type ConversationItem } from '../model/conversation-list.ts';
import { feedRows, picturesOf } from '../model/feed.ts';
import { conversationLink } from '../model/links.ts';
import type { DirectMessage } from '../model/messages.ts';
import { refusal } from '../model/refusal.ts';
import { taskFromMessage, typingLine } from '../model/words.ts';
import { AboutPanel } from './AboutPanel.tsx';
import { Box, type BoxHandle } from './Box.tsx';
import { ConversationList } from './ConversationList.tsx';
import { Face } from './Face.tsx';
import { Feed, type FeedHandle } from './Feed.tsx';
import type { MessageHandlers } from './MessageItem.tsx';
import { MuteBell } from './MuteBell.tsx';
import { PictureViewer } from './PictureViewer.tsx';
import { StartThreadDialog } from './StartThreadDialog.tsx';
import { useConversation } from './use-conversation.ts';
import { useOpened } from './use-opened.ts';
import '../../../assets/styles/direct.css';

const MENU_FOOTER = 'R and E work on the message under the pointer, or the one picked with ↑ in an empty box.';

const inTextField = (el: EventTarget | null): boolean =>
  el instanceof HTMLElement && (el.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(el.tagName) || !!el.closest('[role="menu"], [role="dialog"], .pop'));

async function copy(text: string, title: string, detail: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    notice({ title, detail });
  } catch {
    notice({ tone: 'red', title: 'That did not go through' });
  }
}

export function ConversationScreen({ workspace, project, view }: PlaceProps) {
  const frame = useFrame();
  const readerId = frame.me.user.id;
  const now = useNow();
  const conv = useConversations(workspace.id);
  const held = useRef<ConversationItem[] | null>(null);
  const list = useMemo(() => (held.current = reconcileConversations(held.current, parseConversationList(conv.conversations))), [conv.conversations]);
  const person = view?.view === 'person' ? view : null;
  const opened = useOpened(workspace.id, person?.userId ?? null, person?.conversationId ?? null, list);
  const id = opened.id;
  const state = useConversation(id, id ? conv.changeCount(id) : 0, conv.reload);
  const detail = state.detail;
  const item = list.find((c) => c.id === id) ?? null;
  const member = frame.members.find((m) => m.user.id === person?.userId);
  const other = item?.with ?? detail?.with ?? member?.user ?? null;
  const otherRole = frame.members.find((m) => m.user.id === other?.id)?.role ?? null;
  const otherName = other?.display_name ?? 'Someone';

  const [search, setSearch] = useState('');
  const [aboutHidden, setAboutHidden] = useState(() => readLocal(DM_ABOUT_HIDDEN_KEY) === '1');
  const [picked, setPicked] = useState<string | null>(null);
  const [lit, setLit] = useState<string | null>(null);
  const [menu, setMenu] = useState<{ m: DirectMessage; anchor: HTMLElement } | null>(null);
  const [emoji, setEmoji] = useState<{ m: DirectMessage; anchor: HTMLElement } | null>(null);
  const [convMenu, setConvMenu] = useState<HTMLElement | null>(null);
  const [viewer, setViewer] = useState<string | null>(null);
  const [threadFrom, setThreadFrom] = useState<DirectMessage | null>(null);
  const hovered = useRef<DirectMessage | null>(null);
  const feed = useRef<FeedHandle>(null);
  const box = useRef<BoxHandle>(null);
  const feedBox = useRef<HTMLDivElement>(null);
  const about = useRef<HTMLElement>(null);

  useEffect(() => {
    setSearch('');
    setPicked(null);
    setLit(null);
  }, [id]);

  const messages = useMemo(() => detail?.messages ?? [], [detail]);
  const shown = useMemo(() => messages.filter((m) => !m.deleted), [messages]);
  const rows = useMemo(() => feedRows(messages, { readerId, newLine: state.newLine, search }), [messages, readerId, state.newLine, search]);
  const pictures = useMemo(() => picturesOf(messages), [messages]);

  // An address with only "c" moves to the person's address (the same query kept), replacing it.
  const byConversation = !person?.userId && !!person?.conversationId;
  const otherId = other?.id ?? null;
  const projectKeyNow = project?.key ?? null;
  useEffect(() => {
    if (byConversation && otherId && projectKeyNow) navigate(routes.person(workspace.slug, projectKeyNow, otherId) + location.search, { replace: true });
  }, [byConversation, otherId, projectKeyNow, workspace.slug]);

  const setAbout = useCallback((hidden: boolean) => {
    setAboutHidden(hidden);
    writeLocal(DM_ABOUT_HIDDEN_KEY, hidden ? '1' : null);
  }, []);

  // A message's link scrolls it into the middle once.
  const linked = useRef<string | null>(null);
  useEffect(() => {
    const m = queryParam('m');
    if (!detail || !m || linked.current === `${detail.id}:${m}`) return;
    linked.current = `${detail.id}:${m}`;
    requestAnimationFrame(() => {
      if (feed.current?.toMessage(m)) setLit(m);
    });
  }, [detail]);

  const goTo = useCallback((messageId: string) => {
    setSearch('');
    requestAnimationFrame(() => {
      if (feed.current?.toMessage(messageId)) setLit(messageId);
    });
  }, []);

  const react = useCallback(
    (m: DirectMessage, emojiChar: string) => {
      if (!id) return;
      api.reactDirect(id, m.id, emojiChar, reactionOn(m.reactions, emojiChar, readerId)).then(
        () => void state.reload(),
        (e: unknown) => notice({ tone: 'red', title: refusal(e, 'That reaction did not go through.') }),
      );
    },
    [id, readerId, state],
  );

  const makeTask = useCallback(
    (m: DirectMessage) => {
      if (!id || !project) return;
      const token = `dm:${id}:${m.id}:${Date.now()}`;
      const stop = onTaskMade(token, (taskId) => {
        stop();
        api.madeFrom(id, m.id, { kind: 'task', id: taskId }).then(
          () => void state.reload(),
          () => notice({ tone: 'red', title: 'The task was made, but this conversation could not show it.' }),
        );
      });
      const { title, description } = taskFromMessage(m.body);
      openNewTask({ projectId: project.id, title, description, madeFor: token });
    },
    [id, project, state],
  );

  const remove = useCallback(
    (m: DirectMessage) => {
      if (!id) return;
      api.deleteDirect(id, m.id).then(
        () => void state.reload(),
        (e: unknown) => notice({ tone: 'red', title: refusal(e, 'That message could not be deleted.') }),
      );
    },
    [id, state],
  );

  const handlers: MessageHandlers = useMemo(
    () => ({
      onReply: (m) => box.current?.reply(m),
      onReact: (m, anchor) => setEmoji({ m, anchor }),
      onToggleReaction: (m, e) => react(m, e),
      onMakeTask: makeTask,
      onMenu: (m, anchor) => setMenu({ m, anchor }),
      onPicture: (fileId) => setViewer(fileId),
      onGoTo: goTo,
      onHover: (m) => {
        hovered.current = m;
      },
    }),
    [react, makeTask, goTo],
  );

  const messageActions = (m: DirectMessage, anchor: HTMLElement): MessageAction[][] => {
    const own = m.author?.id === readerId;
    const link = id && project ? `${location.origin}${conversationLink(workspace.slug, project.key, id, m.id)}` : '';
    const first: MessageAction[] = [
      { id: 'reply', label: 'Reply', keyHint: 'R', run: () => box.current?.reply(m) },
      { id: 'react', label: 'Add a reaction', run: () => setEmoji({ m, anchor }) },
    ];
    if (own) first.push({ id: 'edit', label: 'Edit', keyHint: 'E', run: () => box.current?.edit(m) });
    if (m.body) first.push({ id: 'copy', label: 'Copy text', run: () => void copy(m.body, 'Copied', "The message's text is on the clipboard") });
    first.push({ id: 'link', label: 'Copy link', run: () => void copy(link, 'Copied', 'A link to the message is on the clipboard') });
    const second: MessageAction[] = project
      ? [
          { id: 'task', label: 'Make a task', run: () => makeTask(m) },
          { id: 'thread', label: 'Start a thread from this', tip: `Starts it in ${project.name}, where everyone in the project can read it`, run: () => setThreadFrom(m) },
        ]
      : [];
    return [first, second, own ? [{ id: 'delete', label: 'Delete', danger: true, run: () => remove(m) }] : []];
  };

  // Keys: R and E on the message under the pointer or the picked one; with one picked, Up and Down
  // move, Escape goes back to the box; Ctrl or Cmd with "." shows or hides About.
  const pickedRef = useRef(picked);
  pickedRef.current = picked;
  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && e.key === '.') {
        e.preventDefault();
        setAbout(!aboutHidden);
        return;
      }
      if (e.ctrlKey || e.metaKey || e.altKey || inTextField(e.target)) return;
      const pickedNow = pickedRef.current ? shown.find((m) => m.id === pickedRef.current) : undefined;
      const target = pickedNow ?? hovered.current;
      const k = e.key.toLowerCase();
      if (k === 'r' && target) {
        e.preventDefault();
        setPicked(null);
        box.current?.reply(target);
      } else if (k === 'e' && target && target.author?.id === readerId) {
        e.preventDefault();
        setPicked(null);
        box.current?.edit(target);
      } else if (pickedNow && (e.key === 'ArrowUp' || e.key === 'ArrowDown')) {
        e.preventDefault();
        const at = shown.indexOf(pickedNow) + (e.key === 'ArrowUp' ? -1 : 1);
        if (at >= shown.length) {
          setPicked(null);
          box.current?.focus();
        } else if (at >= 0) {
          setPicked(shown[at].id);
          feed.current?.toMessage(shown[at].id);
        }
      } else if (pickedNow && e.key === 'Escape') {
        e.preventDefault();
        setPicked(null);
        box.current?.focus();
      }
    };
    window.addEventListener('keydown', key);
    return () => window.removeEventListener('keydown', key);
  }, [shown, readerId, aboutHidden, setAbout]);

  const pickLast = (): boolean => {
    const mine = [...shown].reverse().find((m) => m.author?.id === readerId) ?? shown.at(-1);
    if (!mine) return false;
    setPicked(mine.id);
    feed.current?.toMessage(mine.id);
    feedBox.current?.focus();
    return true;
  };

  const projectKey = project?.key ?? '';
  const openItem = useCallback((c: ConversationItem) => navigate(routes.person(workspace.slug, projectKey, c.with.id)), [workspace.slug, projectKey]);

  if (!project) return <PlaceView title="People" />;
  const alone = frame.members.filter((m) => m.user.id !== readerId).length === 0;
  if (alone) {
    return (
      <PlaceView title="Messages">
        <FrameState title={`Nobody else is in ${workspace.name} yet`} detail="Once someone joins, you can message them here." />
      </PlaceView>
    );
  }

  const typing = id ? conv.typingIn(id).filter((u) => u !== readerId) : [];
  const typingText = typingLine(typing.map((u) => (u === other?.id ? otherName : (frame.members.find((m) => m.user.id === u)?.user.display_name ?? 'Someone'))));
  const presence = other ? conv.isPresent(other.id) : undefined;
  const pickedMessage = picked ? shown.find((m) => m.id === picked) : undefined;
  const failure = opened.error ?? (state.error && !detail ? { title: state.error } : null);
  const fileCount = messages.reduce((n, m) => n + (m.deleted ? 0 : m.files.length), 0);

  return (
    <section className="view dm" aria-label={`Messages with ${otherName}`}>
      <ConversationList conversations={list} openId={id} now={now} present={(u) => conv.isPresent(u)} onOpen={openItem} />
      <div className="dm-main">
        <header className="dm-head">
          <Face name={otherName} />
          <div className="dm-head-who">
            <h1>{otherName}</h1>
            <span className={presence ? 'dm-here' : 'muted'}>{presence ? 'here now' : 'away'}</span>
          </div>
          <label className="dm-search">
            <Search size={14} aria-hidden />
            <input
              className="inp"
              type="search"
              placeholder="Search this conversation"
              aria-label="Search this conversation"
              value={search}
              onChange={(e) => setSearch(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === 'Escape') {
                  e.preventDefault();
                  setSearch('');
                }
              }}
            />
          </label>
          <MuteBell conversationId={id} name={otherName} muted={item?.muted ?? detail?.muted ?? null} now={now} onChanged={() => void conv.reload()} />
          <button type="button" className={aboutHidden ? 'icon-btn' : 'icon-btn on'} title={aboutHidden ? 'Show About' : 'Hide About'} aria-label={aboutHidden ? 'Show About' : 'Hide About'} onClick={() => setAbout(!aboutHidden)}>
            <PanelRight size={16} aria-hidden />
          </button>
          <button type="button" className="icon-btn" aria-label="Conversation menu" onClick={(e) => setConvMenu(e.currentTarget)}>
            <MoreHorizontal size={16} aria-hidden />
          </button>
        </header>
        <div className="dm-feed" ref={feedBox} tabIndex={-1} aria-label="Messages">
          {!detail ? (
            failure ? null : <p className="muted dm-feed-note">Loading the conversation</p>
          ) : rows.length === 0 ? (
            <p className="muted dm-feed-note">
              {search.trim() ? `No message matches “${search.trim()}”` : `This is the start of your messages with ${otherName}. Only the two of you can read them.`}
            </p>
          ) : (
            <ErrorBoundary resetKey={id} fallback={() => <p className="err dm-feed-note">{'This conversation could not be read.'}</p>}>
              <Feed ref={feed} rows={rows} readerId={readerId} conversationId={detail.id} slug={workspace.slug} now={now} pickedId={picked} litId={lit} handlers={handlers} />
            </ErrorBoundary>
          )}
        </div>
        <div className="dm-typing muted" aria-live="polite">
          {typingText}
        </div>
        {failure && (
          <div className="dm-failure" role="alert">
            <strong>{failure.title}</strong>
            {'detail' in failure && failure.detail && <span className="muted">{failure.detail}</span>}
          </div>
        )}
        {pickedMessage && (
          <div className="dm-picked muted">
            <span>{pickedMessage.author?.id === readerId ? 'Your message is picked.' : `${firstName(pickedMessage.author?.display_name) || 'Someone'}'s message is picked.`}</span>
            <span>↑ ↓ move</span>
            <span>R reply</span>
            {pickedMessage.author?.id === readerId && <span>E edit</span>}
            <span>Esc back to the box</span>
          </div>
        )}
        <Box
          ref={box}
          conversationId={detail ? detail.id : null}
          projectId={project.id}
          other={other}
          readerId={readerId}
          onUp={pickLast}
          onTyping={() => id && conv.typing(id)}
          onSent={() => {
            state.sent();
            feed.current?.toBottom();
            void state.reload();
            void conv.reload();
          }}
        />
      </div>
      {!aboutHidden && other && (
        <ErrorBoundary resetKey={id} fallback={() => null}>
          <AboutPanel
            ref={about}
            person={other}
            role={otherRole}
            present={presence}
            workspace={workspace}
            projects={frame.projects}
            readerId={readerId}
            conversationId={id}
            messages={messages}
            muted={item?.muted ?? detail?.muted ?? null}
            now={now}
            onMuted={() => void conv.reload()}
            onGoTo={goTo}
            onPicture={setViewer}
          />
        </ErrorBoundary>
      )}
      {menu && <ActionMenu anchor={menu.anchor} sections={messageActions(menu.m, menu.anchor)} footer={MENU_FOOTER} onClose={() => setMenu(null)} />}
      {emoji && (
        <EmojiPicker
          anchor={emoji.anchor}
          onPick={(e) => {
            react(emoji.m, e);
            setEmoji(null);
          }}
          onClose={() => setEmoji(null)}
        />
      )}
      {convMenu && (
        <Menu
          anchor={convMenu}
          label="Conversation"
          onClose={() => setConvMenu(null)}
          entries={[
            { label: aboutHidden ? 'Show About' : 'Hide About', run: () => setAbout(!aboutHidden) },
            {
              label: 'Files and pictures',
              note: String(fileCount),
              run: () => {
                setAbout(false);
                requestAnimationFrame(() => document.getElementById('dm-came-out')?.scrollIntoView({ block: 'start' }));
              },
            },
            {
              label: 'Mark as unread',
              run: () => void state.markUnread().catch((e: unknown) => notice({ tone: 'red', title: refusal(e, 'That did not go through.') })),
            },
            {
              label: 'Copy link',
              run: () => id && void copy(`${location.origin}${conversationLink(workspace.slug, project.key, id)}`, 'Copied', 'A link to this conversation is on the clipboard'),
            },
          ]}
        />
      )}
      {viewer && detail && (
        <PictureViewer pictures={pictures} startId={viewer} conversationId={detail.id} readerId={readerId} now={now} onGoTo={goTo} onClose={() => setViewer(null)} />
      )}
      {threadFrom && id && (
        <StartThreadDialog
          message={threadFrom}
          readerId={readerId}
          otherName={otherName}
          projects={frame.projects}
          currentProjectId={project.id}
          conversationId={id}
          slug={workspace.slug}
          onDone={() => void state.reload()}
          onClose={() => setThreadFrom(null)}
        />
      )}
    </section>
  );
}
