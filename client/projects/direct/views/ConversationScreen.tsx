// A direct conversation under People: the list of conversations, the feed with its box, and the
// About panel. Everything shown is what the server answered; the conversations stream says when to
// read again, who is here and who is typing.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNow } from '../../../core/clock/use-now.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { DM_ABOUT_HIDDEN_KEY } from '../../../core/prefs/keys.ts';
import { readLocal, writeLocal } from '../../../core/prefs/storage.ts';
import { navigate, queryParam } from '../../../core/routes/navigate.ts';
import { routes } from '../../../core/routes/builders.ts';
import { useConversations } from '../../../core/streams/use-conversations.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { ActionMenu, EmojiPicker } from '../../messages/index.ts';
import { parseConversationList, reconcileConversations, type ConversationItem } from '../model/conversation-list.ts';
import { feedRows, picturesOf } from '../model/feed.ts';
import type { DirectMessage } from '../model/messages.ts';
import { typingLine } from '../model/words.ts';
import { AboutPanel } from './AboutPanel.tsx';
import { Box, type BoxHandle } from './Box.tsx';
import { ConversationHead } from './ConversationHead.tsx';
import { ConversationList } from './ConversationList.tsx';
import { ConversationMenu } from './ConversationMenu.tsx';
import type { FeedHandle } from './Feed.tsx';
import { FeedHost } from './FeedHost.tsx';
import type { MessageHandlers } from './MessageItem.tsx';
import { PictureViewer } from './PictureViewer.tsx';
import { StartThreadDialog } from './StartThreadDialog.tsx';
import { useConversation } from './use-conversation.ts';
import { useFeedKeys } from './use-feed-keys.ts';
import { useMessageActs } from './use-message-acts.ts';
import { useOpened } from './use-opened.ts';
import '../../../assets/styles/direct.css';

const MENU_FOOTER = 'R and E work on the message under the pointer, or the one picked with ↑ in an empty box.';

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

  const { react, makeTask, messageActions } = useMessageActs({ id, readerId, project, slug: workspace.slug, state, box, onEmoji: setEmoji, onThread: setThreadFrom });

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

  useFeedKeys({ shown, readerId, picked, setPicked, hovered, box, feed, aboutHidden, setAbout });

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
        <ConversationHead
          otherName={otherName}
          presence={presence}
          search={search}
          onSearch={setSearch}
          conversationId={id}
          muted={item?.muted ?? detail?.muted ?? null}
          now={now}
          onMuted={() => void conv.reload()}
          aboutHidden={aboutHidden}
          onAbout={setAbout}
          onMenu={setConvMenu}
        />
        <FeedHost
          feedBox={feedBox}
          feed={feed}
          conversationId={detail ? detail.id : null}
          resetKey={id}
          failure={failure}
          rows={rows}
          search={search}
          otherName={otherName}
          readerId={readerId}
          slug={workspace.slug}
          now={now}
          picked={picked}
          lit={lit}
          handlers={handlers}
          typingText={typingText}
          pickedMessage={pickedMessage}
        />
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
        <ConversationMenu
          anchor={convMenu}
          conversationId={id}
          slug={workspace.slug}
          projectKey={project.key}
          fileCount={fileCount}
          aboutHidden={aboutHidden}
          onAbout={setAbout}
          markUnread={state.markUnread}
          onClose={() => setConvMenu(null)}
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
