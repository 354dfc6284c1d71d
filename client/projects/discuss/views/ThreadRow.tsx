// A thread in the Discuss list: its first message, and the line of replies, task, decisions, resolution.
import { memo } from 'react';
import { Avatar } from '../../people/Avatar.tsx';
import type { Message } from '../../messages/index.ts';
import { decisionsText, replyLine } from '../model/list-rules.ts';
import type { Thread } from '../model/thread.ts';
import { DiscussMessage, type MessageContext } from './DiscussMessage.tsx';

interface Props {
  thread: Thread;
  ctx: MessageContext;
  now: number;
  open: boolean;
  /** Opens the thread beside the list; `toggle` closes it when it is the open one. */
  onOpen: (t: Thread, toggle: boolean) => void;
  onOpenTask: (number: number) => void;
  onEdit: (m: Message) => void;
  onMakeTask: (t: Thread) => void;
}

export const ThreadRow = memo(function ThreadRow({ thread: t, ctx, now, open, onOpen, onOpenTask, onEdit, onMakeTask }: Props) {
  const line = replyLine(t, now);
  const decisions = decisionsText(t.decisions);
  const extra = (
    <div className="trow-line">
      {line && (
        <button type="button" className={open ? 'trow-replies on' : 'trow-replies'} aria-expanded={open} onClick={() => onOpen(t, true)}>
          <span className="trow-faces" aria-hidden>
            {line.faces.map((f, i) => (
              <Avatar key={i} name={f.name} size={18} />
            ))}
          </span>
          {line.text}
        </button>
      )}
      {t.task && (
        <button type="button" className="chip trow-task" title={t.task.title} onClick={() => t.task && onOpenTask(t.task.number)}>
          {t.task.key}
        </button>
      )}
      {decisions && <span className="pill sm acc">{decisions}</span>}
      {t.resolved_at && <span className="pill sm run">Resolved</span>}
    </div>
  );
  const hasLine = line || t.task || decisions || t.resolved_at;
  const first = t.first_message ? { ...t.first_message, thread_id: t.id } : null;
  return (
    <div className={open ? 'trow open' : 'trow'} data-thread-id={t.id}>
      {first ? (
        <DiscussMessage
          message={first}
          ctx={ctx}
          where="list"
          offerTask={!t.task}
          onReply={() => onOpen(t, false)}
          onEdit={onEdit}
          onMakeTask={() => onMakeTask(t)}
        >
          {hasLine ? extra : null}
        </DiscussMessage>
      ) : (
        <div className="trow-gone">
          <div className="trow-title">{t.title || 'A deleted message'}</div>
          {hasLine ? extra : null}
        </div>
      )}
    </div>
  );
});
