// The grouped list: one virtualised run of group headers and rows, folded per group.
import type { TaskLookup } from './rules/task-record.ts';
import { memo, useEffect, useMemo, useRef } from 'react';
import { ChevronDown, ChevronRight } from 'lucide-react';
import { VList, type VListHandle } from 'virtua';
import type { TaskDisplay } from '../../../core/prefs/preferences.ts';
import { Faces } from './Faces.tsx';
import type { TaskGroup } from './rules/grouping.ts';
import { ageText, dueText, nowText, rowDot } from './rules/now-text.ts';
import { peopleOf } from './rules/people.ts';
import { factsFor, type TaskFacts } from './rules/session-facts.ts';
import { type BoardTask, isFinished } from './rules/task-record.ts';

export interface ListProps {
  groups: TaskGroup[];
  folded: ReadonlySet<string>;
  onFold: (key: string) => void;
  facts: ReadonlyMap<number, TaskFacts>;
  byNumber: TaskLookup;
  meId: string;
  projectKey: string;
  display: TaskDisplay;
  today: string;
  now: number;
  selected: number | null;
  onOpen: (task: BoardTask) => void;
}

type Item = { kind: 'head'; group: TaskGroup; first: boolean } | { kind: 'row'; task: BoardTask; group: TaskGroup };

/** The rows in the order drawn; folded groups keep only their header. */
export function listItems(groups: readonly TaskGroup[], folded: ReadonlySet<string>): Item[] {
  const items: Item[] = [];
  groups.forEach((group, i) => {
    if (group.name) items.push({ kind: 'head', group, first: i === 0 });
    if (!folded.has(group.key)) for (const task of group.tasks) items.push({ kind: 'row', task, group });
  });
  return items;
}

export function TaskList(p: ListProps) {
  const items = useMemo(() => listItems(p.groups, p.folded), [p.groups, p.folded]);
  const list = useRef<VListHandle>(null);
  useEffect(() => {
    if (p.selected === null) return;
    const at = items.findIndex((it) => it.kind === 'row' && it.task.number === p.selected);
    if (at >= 0) list.current?.scrollToIndex(at, { align: 'nearest' });
  }, [p.selected, items]);
  const { show } = p.display;
  return (
    <div className="tl" role="table" aria-label="Tasks">
      <div className="tl-row tl-colhead" role="row">
        <span role="columnheader" />
        <span role="columnheader">Task</span>
        <span role="columnheader">Title</span>
        <span role="columnheader">{show.label ? 'Label' : ''}</span>
        <span role="columnheader">{show.who ? 'People' : ''}</span>
        <span role="columnheader">{show.session ? 'Now' : ''}</span>
        <span role="columnheader">{show.due ? 'Due' : ''}</span>
        <span role="columnheader">{show.updated ? 'Changed' : ''}</span>
      </div>
      <VList ref={list} className="tl-body" data={items}>
        {(item) =>
          item.kind === 'head' ? (
            <GroupHead key={`h:${item.group.key}`} group={item.group} folded={p.folded.has(item.group.key)} onFold={p.onFold} />
          ) : (
            <Row
              key={`${item.group.key}:${item.task.number}`}
              task={item.task}
              labelId={item.group.labelId}
              facts={factsFor(p.facts, item.task.number)}
              byNumber={item.task.state === 'waiting' ? p.byNumber : undefined}
              meId={p.meId}
              projectKey={p.projectKey}
              show={show}
              today={p.today}
              now={p.now}
              selected={p.selected === item.task.number}
              onOpen={p.onOpen}
            />
          )
        }
      </VList>
    </div>
  );
}

const GroupHead = memo(function GroupHead({ group, folded, onFold }: { group: TaskGroup; folded: boolean; onFold: (key: string) => void }) {
  return (
    <button type="button" className="tl-group" aria-expanded={!folded} onClick={() => onFold(group.key)}>
      {folded ? <ChevronRight size={13} aria-hidden /> : <ChevronDown size={13} aria-hidden />}
      {group.color ? <span className="tb-ldot" style={{ background: group.color }} aria-hidden /> : <span className={`tl-dot ${group.dot}`} aria-hidden />}
      <span className="tl-group-name">{group.name}</span>
      <span className="tl-group-count">{group.tasks.length}</span>
      {group.hint && <span className="muted">{group.hint}</span>}
    </button>
  );
});

interface RowProps {
  task: BoardTask;
  labelId?: string;
  facts: TaskFacts;
  byNumber?: TaskLookup;
  meId: string;
  projectKey: string;
  show: TaskDisplay['show'];
  today: string;
  now: number;
  selected: boolean;
  onOpen: (task: BoardTask) => void;
}

const Row = memo(function Row(p: RowProps) {
  const { task } = p;
  const ctx = { meId: p.meId, facts: new Map([[task.number, p.facts]]) };
  const finished = isFinished(task.state);
  const label = (p.labelId && task.labels.find((l) => l.id === p.labelId)) || task.labels[0];
  const due = finished ? null : dueText(task, p.now);
  const people = peopleOf(task, p.facts);
  return (
    <div
      className={`tl-row${finished ? ' dim' : ''}${p.selected ? ' on' : ''}`}
      role="row"
      aria-selected={p.selected}
      tabIndex={-1}
      data-task={task.number}
      onClick={() => p.onOpen(task)}
    >
      <span className={`tl-dot ${rowDot(task, ctx)}`} aria-hidden />
      <span className="tl-key">{p.show.number ? task.key : ''}</span>
      <span className={`tl-title${task.state === 'cancelled' ? ' struck' : ''}`}>{task.title}</span>
      <span className="tl-label">
        {p.show.label && label && (
          <>
            <span className="tb-ldot" style={{ background: label.color }} aria-hidden /> {label.name}
          </>
        )}
      </span>
      <span className="tl-people">{p.show.who && (people.length ? <Faces people={people} max={4} meId={p.meId} /> : <span className="muted">anyone</span>)}</span>
      <span className="tl-now muted">{p.show.session ? nowText({ task, ctx, byNumber: p.byNumber ?? new Map(), projectKey: p.projectKey, now: p.now }) : ''}</span>
      <span className={`tl-due${due?.late ? ' late' : ''}`} title={due?.tip || undefined}>
        {p.show.due ? (finished ? '' : (due?.text ?? '—')) : ''}
      </span>
      <span className="tl-age muted">{p.show.updated ? ageText(task.updated_at, p.now) : ''}</span>
    </div>
  );
});
