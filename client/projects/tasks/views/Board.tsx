// The board: five state columns; a card dragged to another column asks for a move by the drop rules.
import type { TaskLookup } from './rules/task-record.ts';
import { memo, useCallback, useMemo, useRef, useState } from 'react';
import {
  type Announcements,
  DndContext,
  type DragEndEvent,
  type DragStartEvent,
  DragOverlay,
  KeyboardSensor,
  type KeyboardCoordinateGetter,
  PointerSensor,
  pointerWithin,
  rectIntersection,
  type CollisionDetection,
  useDroppable,
  useSensor,
  useSensors,
} from '@dnd-kit/core';
import { Plus } from 'lucide-react';
import { VList } from 'virtua';
import type { TaskDisplay } from '../../../core/prefs/preferences.ts';
import { BoardCard } from './BoardCard.tsx';
import { type BoardColumn, columnOf, type ColumnId } from './rules/board.ts';
import { factsFor, type TaskFacts } from './rules/session-facts.ts';
import type { BoardTask } from './rules/task-record.ts';

export interface BoardProps {
  columns: BoardColumn[];
  facts: ReadonlyMap<number, TaskFacts>;
  byNumber: TaskLookup;
  meId: string;
  projectKey: string;
  display: TaskDisplay;
  today: string;
  now: number;
  onOpen: (task: BoardTask) => void;
  onAnswer: (task: BoardTask) => void;
  onDrop: (task: BoardTask, column: ColumnId) => void;
  onNewTask: () => void;
}

const COLUMN_NAMES: Record<ColumnId, string> = { waiting: 'Waiting', ready: 'Ready', claimed: 'Claimed', blocked: 'Blocked', finished: 'Finished' };

// Arrow keys carry a lifted card from column to column (and up or down within one).
const columnKeys: KeyboardCoordinateGetter = (event, { context, currentCoordinates }) => {
  const columns = [...context.droppableRects.entries()].map(([id, rect]) => ({ id, rect })).sort((a, b) => a.rect.left - b.rect.left);
  const x = currentCoordinates.x;
  const here = columns.findIndex((c) => x >= c.rect.left && x <= c.rect.left + c.rect.width);
  const step = event.code === 'ArrowRight' ? 1 : event.code === 'ArrowLeft' ? -1 : 0;
  if (step !== 0) {
    const next = columns[Math.min(columns.length - 1, Math.max(0, (here < 0 ? 0 : here) + step))];
    if (!next) return undefined;
    event.preventDefault();
    return { x: next.rect.left + next.rect.width / 2 - (context.activeNode?.offsetWidth ?? 0) / 2, y: currentCoordinates.y };
  }
  if (event.code === 'ArrowDown' || event.code === 'ArrowUp') {
    event.preventDefault();
    return { x, y: currentCoordinates.y + (event.code === 'ArrowDown' ? 40 : -40) };
  }
  return undefined;
};

// The pointer decides where a pointer drag lands; a keyboard drag has no pointer, so the card's box does.
const collision: CollisionDetection = (args) => (args.pointerCoordinates ? pointerWithin(args) : rectIntersection(args));

const keyOf = (id: string | number | undefined, byNumber: TaskLookup) => (typeof id === 'number' ? (byNumber.get(id)?.key ?? String(id)) : String(id));

export function Board(p: BoardProps) {
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 5 } }),
    useSensor(KeyboardSensor, { coordinateGetter: columnKeys }),
  );
  const [dragged, setDragged] = useState<BoardTask | null>(null);
  const { onDrop, byNumber } = p;

  const start = useCallback((e: DragStartEvent) => setDragged((e.active.data.current?.task as BoardTask | undefined) ?? null), []);
  const end = useCallback(
    (e: DragEndEvent) => {
      setDragged(null);
      const task = e.active.data.current?.task as BoardTask | undefined;
      const over = e.over?.id as ColumnId | undefined;
      if (task && over) onDrop(task, over);
    },
    [onDrop],
  );
  // Read through a ref, so a new list does not hand the drag context new settings.
  const lookup = useRef(byNumber);
  lookup.current = byNumber;
  const accessibility = useMemo(() => {
    const key = (id: string | number) => keyOf(id, lookup.current);
    const announcements: Announcements = {
      onDragStart: ({ active }) => `Picked up ${key(active.id)}. Arrow keys move it between columns; Space drops it, Escape puts it back.`,
      onDragOver: ({ active, over }) => (over ? `${key(active.id)} is over ${COLUMN_NAMES[over.id as ColumnId]}.` : `${key(active.id)} is over no column.`),
      onDragEnd: ({ active, over }) => (over ? `${key(active.id)} was dropped on ${COLUMN_NAMES[over.id as ColumnId]}.` : `${key(active.id)} was put back.`),
      onDragCancel: ({ active }) => `${key(active.id)} was put back.`,
    };
    return { announcements, screenReaderInstructions: { draggable: 'Press Space to lift the card, arrow keys to move it between columns, Space to drop it, Enter to open it.' } };
  }, []);

  return (
    <DndContext
      sensors={sensors}
      collisionDetection={collision}
      onDragStart={start}
      onDragEnd={end}
      onDragCancel={() => setDragged(null)}
      accessibility={accessibility}
    >
      <div className="tb-board" role="list" aria-label="Board">
        {p.columns.map((c) => (
          <Column
            key={c.id}
            column={c}
            dragged={dragged}
            facts={p.facts}
            byNumber={c.id === 'waiting' ? p.byNumber : undefined}
            meId={p.meId}
            projectKey={p.projectKey}
            show={p.display.show}
            today={p.today}
            now={p.now}
            onOpen={p.onOpen}
            onAnswer={p.onAnswer}
            onNewTask={p.onNewTask}
          />
        ))}
      </div>
      <DragOverlay dropAnimation={null}>
        {dragged ? (
          <div className="tb-card tb-ghost" aria-hidden>
            <div className="tb-card-head">
              <span className="tb-card-key">{dragged.key}</span>
            </div>
            <div className="tb-card-title">{dragged.title}</div>
          </div>
        ) : null}
      </DragOverlay>
    </DndContext>
  );
}

interface ColumnProps {
  column: BoardColumn;
  dragged: BoardTask | null;
  facts: ReadonlyMap<number, TaskFacts>;
  /** Only the Waiting column's cards read other tasks. */
  byNumber: TaskLookup | undefined;
  meId: string;
  projectKey: string;
  show: TaskDisplay['show'];
  today: string;
  now: number;
  onOpen: (task: BoardTask) => void;
  onAnswer: (task: BoardTask) => void;
  onNewTask: () => void;
}

const Column = memo(function Column({ column, dragged, ...p }: ColumnProps) {
  const { setNodeRef, isOver } = useDroppable({ id: column.id });
  const lit = isOver && dragged !== null && columnOf(dragged.state) !== column.id;
  const items: (BoardTask | 'more' | 'new' | 'empty')[] = [...column.cards];
  if (column.more) items.push('more');
  if (column.tasks.length === 0 && column.id !== 'ready') items.push('empty');
  if (column.id === 'ready') items.push('new');
  return (
    <section ref={setNodeRef} className={`tb-col${lit ? ' lit' : ''}`} role="listitem" aria-label={column.name} data-column={column.id}>
      <header className="tb-col-head">
        <span className="tb-col-name">{column.name}</span>
        <span className="tb-col-count">{column.tasks.length}</span>
        <span className="tb-col-hint muted">{column.hint}</span>
      </header>
      <VList className="tb-col-body" data={items}>
        {(item) => {
          if (item === 'more') return <div key="more" className="tb-more muted">{column.more}</div>;
          if (item === 'empty') return <div key="empty" className="tb-empty muted">Nothing here</div>;
          if (item === 'new')
            return (
              <button key="new" type="button" className="tb-card tb-new" onClick={p.onNewTask}>
                <Plus size={13} aria-hidden /> New task
              </button>
            );
          return (
            <div key={item.number} className="tb-slot">
              <BoardCard
                task={item}
                facts={factsFor(p.facts, item.number)}
                meId={p.meId}
                projectKey={p.projectKey}
                show={p.show}
                today={p.today}
                now={p.now}
                byNumber={item.state === 'waiting' ? p.byNumber : undefined}
                onOpen={p.onOpen}
                onAnswer={p.onAnswer}
              />
            </div>
          );
        }}
      </VList>
    </section>
  );
});
