// The bar over a message under the pointer: a reaction, reply or quote, make a task, and the menu.
import { ListTodo, MessageSquareReply, MoreHorizontal, Quote, SmilePlus } from 'lucide-react';

interface Props {
  /** "Reply in a thread" in a list, "Quote it in a reply" in a thread, "Reply" in a conversation. */
  replyLabel: string;
  onReact: (anchor: HTMLElement) => void;
  onReply: () => void;
  /** "Make it a task", when offered. */
  taskLabel?: string | null;
  onTask?: () => void;
  onMenu: (anchor: HTMLElement) => void;
}

export function MessageBar({ replyLabel, onReact, onReply, taskLabel, onTask, onMenu }: Props) {
  const ReplyIcon = replyLabel.startsWith('Quote') ? Quote : MessageSquareReply;
  return (
    <div className="msg-bar" role="toolbar" aria-label="Message">
      <button type="button" className="icon-btn" title="Add a reaction" aria-label="Add a reaction" onClick={(e) => onReact(e.currentTarget)}>
        <SmilePlus size={15} aria-hidden />
      </button>
      <button type="button" className="icon-btn" title={replyLabel} aria-label={replyLabel} onClick={onReply}>
        <ReplyIcon size={15} aria-hidden />
      </button>
      {taskLabel && onTask && (
        <button type="button" className="icon-btn" title={taskLabel} aria-label={taskLabel} onClick={onTask}>
          <ListTodo size={15} aria-hidden />
        </button>
      )}
      <button type="button" className="icon-btn" title="More" aria-label="More" aria-haspopup="menu" onClick={(e) => onMenu(e.currentTarget)}>
        <MoreHorizontal size={15} aria-hidden />
      </button>
    </div>
  );
}
