// One card on the board: label and key, state mark, title, live line, what it waits on, counts and faces.
import type { TaskLookup } from './rules/task-record.ts';
import { memo } from 'react';
import { useDraggable } from '@dnd-kit/core';
import { Check, MessageSquare, TerminalSquare } from 'lucide-react';
import { Faces } from './Faces.tsx';
import type { TaskDisplay } from '../../../core/prefs/preferences.ts';
import { waitsOnReader } from './rules/filters.ts';
import { afterText, dueText, nowText } from './rules/now-text.ts';
import { peopleOf } from './rules/people.ts';
import type { TaskFacts } from './rules/session-facts.ts';
import { type BoardTask, isFinished } from './rules/task-record.ts';

export interface CardProps {
  task: BoardTask;
  facts: TaskFacts;
  meId: string;
  projectKey: string;
  show: TaskDisplay['show'];
  today: string;
  /** The clock, to the minute. */
  now: number;
  /** Only waiting tasks get the list, so other cards skip drawing when it changes. */
  byNumber?: TaskLookup;
  onOpen: (task: BoardTask) => void;
  onAnswer: (task: BoardTask) => void;
}

export const BoardCard = memo(function BoardCard(p: CardProps) {
  const { task, facts, meId } = p;
  const { attributes, listeners, setNodeRef, isDragging } = useDraggable({ id: task.number, data: { task } });
  const ctx = { meId, facts: new Map([[task.number, facts]]) };
  const mine = waitsOnReader(task, ctx);
  const finished = isFinished(task.state);
  const byNumber = p.byNumber ?? new Map();
  const line = nowText({ task, ctx, byNumber, projectKey: p.projectKey, now: p.now, card: true });
  const after = task.state === 'waiting' && task.needs.length ? afterText(task, byNumber, p.projectKey) : null;
  const due = p.show.due && !finished ? dueText(task, p.now) : null;
  const label = p.show.label ? task.labels[0] : undefined;
  const head = [label ? label.name : null, p.show.number ? task.key : null].filter(Boolean);
  const blockedOnMe = task.state === 'blocked' && task.blocked_on?.id === meId;
  const showLine = task.state !== 'blocked' && !(task.state === 'waiting' && after);
  return (
    <div
      ref={setNodeRef}
      className={`tb-card${finished ? ' dim' : ''}${mine ? ' mine' : ''}${isDragging ? ' dragging' : ''}`}
      aria-label={`${task.key} ${task.title}`}
      data-task={task.number}
      {...attributes}
      aria-roledescription="task card"
      {...listeners}
      onClick={() => p.onOpen(task)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          p.onOpen(task);
          return;
        }
        listeners?.onKeyDown?.(e);
      }}
    >
      <div className="tb-card-head">
        {label && <span className="tb-ldot" style={{ background: label.color }} aria-hidden />}
        <span className="tb-card-key">{head.join(' · ')}</span>
        {task.state === 'failed' && <span className="pill fail">Failed</span>}
        {task.state === 'cancelled' && <span className="pill plain">Cancelled</span>}
        {task.state === 'completed' && <Check size={13} className="tb-done" aria-label="Completed" />}
      </div>
      <div className="tb-card-title">{task.title}</div>
      {p.show.session && showLine && line && <div className="tb-card-line muted">{line}</div>}
      {task.state === 'blocked' && <div className="tb-card-ask">{blockedOnMe ? `Waiting on you: ${task.block_reason ?? ''}` : task.block_reason}</div>}
      {after && (
        <div className="tb-card-line muted">
          {after.text} <span className="tb-left">{after.left === 0 ? 'all done' : `${after.left} left`}</span>
        </div>
      )}
      <div className="tb-card-foot">
        {task.comments > 0 && (
          <span className="tb-count" title="Comments">
            <MessageSquare size={12} aria-hidden /> {task.comments}
          </span>
        )}
        {facts.sessions > 0 && (
          <span className="tb-count" title="Sessions">
            <TerminalSquare size={12} aria-hidden /> {facts.sessions}
          </span>
        )}
        {due && (
          <span className={`tb-due${due.late ? ' late' : ''}`} title={due.tip || undefined}>
            {due.text}
          </span>
        )}
        {blockedOnMe && (
          <button
            type="button"
            className="btn sm pri"
            onPointerDown={(e) => e.stopPropagation()}
            onKeyDown={(e) => e.stopPropagation()}
            onClick={(e) => {
              e.stopPropagation();
              p.onAnswer(task);
            }}
          >
            Answer
          </button>
        )}
        <span className="tb-grow" />
        {p.show.who && <Faces people={peopleOf(task, facts)} max={3} meId={meId} />}
      </div>
    </div>
  );
});
