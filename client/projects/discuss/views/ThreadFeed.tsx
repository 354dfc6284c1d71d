// The open thread's feed, virtualised: messages with their quotes, decisions, the task's events and
// who is answering. Drawn from data alone, so a bench can draw it too.
import { useCallback, useRef, type Ref } from 'react';
import { VList, type VListHandle } from 'virtua';
import { firstName } from '../../../core/format/people.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { quotedName, type Message } from '../../messages/index.ts';
import { describeProjectEvent } from '../../shared/describe-project-event.ts';
import { leaseText, parseTask, withWhom } from '../../tasks/model/index.ts';
import { StatePill } from '../../tasks/page/StatePill.tsx';
import type { FeedItem } from '../model/feed.ts';
import type { TaskEvent, Thread, ThreadDetail } from '../model/thread.ts';
import { DiscussMessage, type MessageContext } from './DiscussMessage.tsx';

function TaskCreated({ event, detail, readerId, now }: { event: TaskEvent; detail: ThreadDetail; readerId: string | null; now: number }) {
  const who = event.actor ? (event.actor.id === readerId ? 'You' : firstName(event.actor.display_name)) : 'Someone';
  const task = detail.task ? parseTask(detail.task) : null;
  return (
    <div className="dfeed-event task-made">
      <p>{who} made this thread a task. The task keeps the thread.</p>
      {task && (
        <div className="dtask-card">
          <div className="dtask-title">{task.title}</div>
          <div className="dtask-meta">
            <span className="chip">{task.key}</span>
            <span>{withWhom(task, readerId)}</span>
            {leaseText(task, now) && <span>{leaseText(task, now)}</span>}
            <StatePill state={task.state} small />
          </div>
        </div>
      )}
    </div>
  );
}

function EventLine({ event, readerId }: { event: TaskEvent; readerId: string | null }) {
  const said = describeProjectEvent({ kind: event.kind, payload: event.payload, actor: event.actor as never });
  if (!said) return null;
  const who = event.actor ? (event.actor.id === readerId ? 'You' : firstName(event.actor.display_name)) : 'Someone';
  return <div className="dfeed-event">{said.bare ? said.text : `${who} ${said.text}`}</div>;
}

interface FeedProps {
  listRef?: Ref<VListHandle>;
  onScroll?: (offset: number) => void;
  feed: readonly FeedItem[];
  detail: ThreadDetail;
  answering: string | null;
  ctx: MessageContext;
  now: number;
  picked: string | null;
  highlight: string | null;
  onReply: (m: Message) => void;
  onEdit: (m: Message) => void;
  onMakeTask: (t: Thread) => void;
  onFirstDeleted: () => void;
  onHover: (id: string | null) => void;
}

export function ThreadFeed({ listRef, onScroll, feed, detail, answering, ctx, now, picked, highlight, onReply, onEdit, onMakeTask, onFirstDeleted, onHover }: FeedProps) {
  const t = detail.thread;
  const readerId = ctx.readerId;
  const startQuote = onReply;
  const startEdit = onEdit;
  const onClose = onFirstDeleted;
  const panelCtx = ctx;
  // One callback for every row, so rows whose message did not change are not drawn again.
  const thread = useRef(t);
  thread.current = t;
  const makeTask = useCallback(() => onMakeTask(thread.current), [onMakeTask]);
  const drawItem = (item: FeedItem | 'answering') => {
    if (item === 'answering') return <div key="answering" className="dfeed-answering" role="status">{answering}</div>;
    if (item.kind === 'decision') {
      const by = item.decision.made_by ? (item.decision.made_by.id === readerId ? 'you' : firstName(item.decision.made_by.display_name)) : 'someone';
      return (
        <div key={item.key} className="dfeed-decision">
          <div className="dfeed-decision-head">Decision · saved by {by}</div>
          <p>{item.decision.text}</p>
        </div>
      );
    }
    if (item.kind === 'event') {
      return item.event.kind === 'task.created' ? <TaskCreated key={item.key} event={item.event} detail={detail} readerId={readerId} now={now} /> : <EventLine key={item.key} event={item.event} readerId={readerId} />;
    }
    const m = item.message;
    return (
      <ErrorBoundary key={item.key} fallback={() => <div className="trow-gone">This message could not be shown.</div>}>
        {m.reply_to && (
          <div className="dquote">
            <span className="dquote-who">{quotedName(m.reply_to.author, readerId)}</span> {m.reply_to.body ?? 'A deleted message'}
          </div>
        )}
        <DiscussMessage
          message={m}
          ctx={panelCtx}
          where="thread"
          offerTask={item.first && !t.task}
          picked={m.id === picked}
          highlighted={m.id === highlight}
          onReply={startQuote}
          onEdit={startEdit}
          onMakeTask={makeTask}
          onDeleted={item.first ? onClose : undefined}
          onHover={onHover}
        />
      </ErrorBoundary>
    );
  };

  const data: (FeedItem | 'answering')[] = answering ? [...feed, 'answering'] : [...feed];
  return (
    <VList ref={listRef} className="dfeed" data={data} onScroll={onScroll}>
      {(item: FeedItem | 'answering') => drawItem(item)}
    </VList>
  );
}
