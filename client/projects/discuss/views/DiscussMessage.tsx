// One Discuss message: who and when, the body with chips and task buttons, reactions, and on hover
// the bar and its menu. Used by the list (a thread's first message) and the open thread.
import { memo, useMemo, useState, type ReactNode } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { notice } from '../../../core/ui/notice.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { agentName } from '../../../agents/sessions/model/agents.ts';
import {
  ActionMenu,
  askedNames,
  EmojiPicker,
  mayDelete,
  mayEdit,
  MessageBar,
  MessageBody,
  MessageHead,
  messageMarks,
  messageName,
  ReactionChips,
  reactionOn,
  refusal,
  type ActionSections,
  type Message,
  type TaskKey,
} from '../../messages/index.ts';
import { Avatar } from '../../people/Avatar.tsx';

export const THREAD_MENU_FOOT = 'R and E work on the message under the pointer, or the one picked with ↑ in an empty box.';

export interface MessageContext {
  projectId: string;
  readerId: string | null;
  openTasks: readonly TaskKey[];
  openTask: (key: string) => void;
  /** The thread's address, for "Copy link". */
  threadLink: (threadId: string) => string;
  /** A failed change, shown in the red line above the view's box. */
  onError: (text: string | null) => void;
}

interface Props {
  message: Message;
  ctx: MessageContext;
  where: 'list' | 'thread';
  /** "Make it a task" is offered (the first message of a thread without a task). */
  offerTask: boolean;
  picked?: boolean;
  highlighted?: boolean;
  onReply: (m: Message) => void;
  onEdit: (m: Message) => void;
  onMakeTask: (m: Message) => void;
  onDeleted?: (m: Message) => void;
  onHover?: (id: string | null) => void;
  /** Drawn under the message (the reply line of a list row). */
  children?: ReactNode;
}

const copy = (text: string, title: string, detail: string) =>
  navigator.clipboard?.writeText(text).then(
    () => notice({ tone: 'green', title, detail }),
    () => notice({ tone: 'red', title: 'That did not work.' }),
  );

export const DiscussMessage = memo(function DiscussMessage({ message: m, ctx, where, offerTask, picked, highlighted, onReply, onEdit, onMakeTask, onDeleted, onHover, children }: Props) {
  const [emojiAt, setEmojiAt] = useState<HTMLElement | null>(null);
  const [menuAt, setMenuAt] = useState<HTMLElement | null>(null);
  // The bar is drawn only for the message under the pointer or the keyboard: long feeds mount fewer icons.
  const [barShown, setBarShown] = useState(false);
  const { projectId, readerId } = ctx;
  const who = messageName(m, readerId, (id) => agentName(id));
  const marks = useMemo(() => messageMarks(m, ctx.openTasks, ctx.openTask, askedNames(m, (id) => agentName(id))), [m, ctx.openTasks, ctx.openTask]);

  const react = (emoji: string) => {
    ctx.onError(null);
    api.react(projectId, m.thread_id, m.id, emoji, reactionOn(m.reactions, emoji, readerId)).catch((e: unknown) => ctx.onError(refusal(e, 'That reaction did not go through.')));
  };
  const remove = () => {
    ctx.onError(null);
    api.deleteMessage(projectId, m.thread_id, m.id).then(
      () => onDeleted?.(m),
      (e: unknown) => ctx.onError(refusal(e, 'That message could not be deleted.')),
    );
  };
  const sections = (): ActionSections => [
    [
      { id: 'reply', label: 'Reply', keyHint: 'R', run: () => onReply(m) },
      { id: 'react', label: 'Add a reaction', run: () => setEmojiAt(menuAt) },
      ...(mayEdit(m, readerId) ? [{ id: 'edit', label: 'Edit', keyHint: 'E', run: () => onEdit(m) }] : []),
      { id: 'copy', label: 'Copy text', run: () => void copy(m.body, 'Copied', "The message's text is on the clipboard") },
      { id: 'link', label: 'Copy link', run: () => void copy(new URL(ctx.threadLink(m.thread_id), location.origin).href, 'Copied', 'A link to the thread is on the clipboard') },
      ...(offerTask ? [{ id: 'task', label: 'Make a task', run: () => onMakeTask(m) }] : []),
    ],
    mayDelete(m, readerId) ? [{ id: 'delete', label: 'Delete', danger: true, run: remove }] : [],
  ];

  const name = m.bot?.display_name || (m.agent ? who.name : m.author?.display_name || 'Someone');
  return (
    <article
      className={`dmsg${picked ? ' picked' : ''}${highlighted ? ' marked' : ''}`}
      data-message-id={m.id}
      aria-label={`${who.name}: ${m.body.slice(0, 80)}`}
      onMouseEnter={() => {
        setBarShown(true);
        onHover?.(m.id);
      }}
      onMouseLeave={() => {
        setBarShown(false);
        onHover?.(null);
      }}
      onFocus={() => setBarShown(true)}
    >
      <Avatar name={name} size={28} />
      <div className="dmsg-main">
        <MessageHead who={who} at={m.created_at} edited={m.edited_at !== null} />
        <ErrorBoundary resetKey={m.body} fallback={() => <div className="dmsg-body-plain">{m.body}</div>}>
          <MessageBody body={m.body} projectId={projectId} marks={marks} />
        </ErrorBoundary>
        <ReactionChips reactions={m.reactions} readerId={readerId} onToggle={react} onAdd={setEmojiAt} />
        {children}
      </div>
      {(barShown || picked) && (
      <MessageBar
        replyLabel={where === 'list' ? 'Reply in a thread' : 'Quote it in a reply'}
        onReact={setEmojiAt}
        onReply={() => onReply(m)}
        taskLabel={offerTask ? 'Make it a task' : null}
        onTask={() => onMakeTask(m)}
        onMenu={setMenuAt}
      />
      )}
      {menuAt && <ActionMenu anchor={menuAt} sections={sections()} footer={where === 'thread' ? THREAD_MENU_FOOT : undefined} onClose={() => setMenuAt(null)} />}
      {emojiAt && <EmojiPicker anchor={emojiAt} onPick={react} onClose={() => setEmojiAt(null)} />}
    </article>
  );
});
