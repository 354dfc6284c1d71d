// The Tasks page's board and list in a real browser, driven by run.ts: the page's own pipeline and
// views (records kept across reads, memoised cards and rows, virtual columns and list) against a naive
// page that derives everything again and draws every card or row.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import '../../../client/assets/styles/tokens.css';
import '../../../client/assets/styles/base.css';
import '../../../client/assets/styles/ui.css';
import '../../../client/assets/styles/tasks-board.css';
import type { TaskLayout } from '../../../client/core/prefs/preferences.ts';
import { defaultTaskDisplay } from '../../../client/core/prefs/shapes.ts';
import { Board } from '../../../client/projects/tasks/views/Board.tsx';
import { boardColumns } from '../../../client/projects/tasks/views/rules/board.ts';
import type { TaskContext } from '../../../client/projects/tasks/views/rules/filters.ts';
import { groupTasks } from '../../../client/projects/tasks/views/rules/grouping.ts';
import { ageText, dueText, nowText } from '../../../client/projects/tasks/views/rules/now-text.ts';
import { orderTasks } from '../../../client/projects/tasks/views/rules/ordering.ts';
import { applyTaskRecord } from '../../../client/projects/tasks/views/rules/incremental.ts';
import { reconcileTasks } from '../../../client/projects/tasks/views/rules/reconcile.ts';
import { factsFor } from '../../../client/projects/tasks/views/rules/session-facts.ts';
import { shownTasks } from '../../../client/projects/tasks/views/rules/shown.ts';
import { type BoardTask, parseBoardTask, parseBoardTasks } from '../../../client/projects/tasks/views/rules/task-record.ts';
import { TaskList } from '../../../client/projects/tasks/views/TaskList.tsx';
import { useTaskPipeline } from '../../../client/projects/tasks/views/use-task-pipeline.ts';
import { afterOneEvent, BENCH_NOW, benchLabels, benchMembers, ME, rawTasks } from '../tasks.ts';

type Mode = 'page' | 'naive';

const display = { ...defaultTaskDisplay(), finished: 'all' as const, cancelled: true };
const ctx: TaskContext = { meId: ME.id, today: '2026-12-16', facts: new Map() };
const none = () => {};
const noFilters: never[] = [];
const folded = new Set<string>();

function PageView({ tasks, layout }: { tasks: BoardTask[]; layout: TaskLayout }) {
  const p = useTaskPipeline({ tasks, layout, display, filters: noFilters, search: '', ctx, now: BENCH_NOW, labels: benchLabels, members: benchMembers });
  const common = { facts: ctx.facts, byNumber: p.byNumber, meId: ME.id, projectKey: 'BEN', display, today: ctx.today, now: BENCH_NOW, onOpen: none };
  return layout === 'board' ? (
    <Board {...common} columns={p.columns} onAnswer={none} onDrop={none} onNewTask={none} />
  ) : (
    <TaskList {...common} groups={p.groups} folded={folded} onFold={none} selected={null} />
  );
}

// Every task drawn, every time, from the raw list.
function NaiveView({ tasks, layout }: { tasks: BoardTask[]; layout: TaskLayout }) {
  const shown = orderTasks(shownTasks({ tasks, display, filters: [], search: '', ctx, now: BENCH_NOW }), display);
  const byNumber = new Map(tasks.map((t) => [t.number, t]));
  const line = (t: BoardTask) => nowText({ task: t, ctx, byNumber, projectKey: 'BEN', now: BENCH_NOW });
  if (layout === 'board') {
    return (
      <div className="tb-board">
        {boardColumns(shown, display).map((c) => (
          <section key={c.id} className="tb-col" style={{ overflow: 'auto' }}>
            <header className="tb-col-head">{c.name}</header>
            {c.tasks.map((t) => (
              <div key={t.number} className="tb-card">
                <div className="tb-card-head">{t.key}</div>
                <div className="tb-card-title">{t.title}</div>
                <div className="tb-card-line">{line(t)}</div>
                <div className="tb-card-foot">{dueText(t, BENCH_NOW)?.text}</div>
              </div>
            ))}
          </section>
        ))}
      </div>
    );
  }
  return (
    <div className="tl" style={{ overflow: 'auto' }}>
      {groupTasks({ tasks: shown, display, ctx }).map((g) => (
        <div key={g.key}>
          <div className="tl-group">{g.name}</div>
          {g.tasks.map((t) => (
            <div key={t.number} className="tl-row">
              <span>{t.key}</span>
              <span>{t.title}</span>
              <span>{t.labels[0]?.name}</span>
              <span>{factsFor(ctx.facts, t.number).sessions}</span>
              <span>{line(t)}</span>
              <span>{dueText(t, BENCH_NOW)?.text ?? '—'}</span>
              <span>{ageText(t.updated_at, BENCH_NOW)}</span>
            </div>
          ))}
        </div>
      ))}
    </div>
  );
}

let root: Root | null = null;
let raw: Record<string, unknown>[] = [];
let held: BoardTask[] | null = null;
let state: { mode: Mode; layout: TaskLayout } = { mode: 'page', layout: 'board' };
let step = 0;

function draw(tasks: BoardTask[]): void {
  const View = state.mode === 'page' ? PageView : NaiveView;
  flushSync(() => root!.render(<View tasks={tasks} layout={state.layout} />));
  void document.body.offsetHeight;
}

(window as any).bench = {
  firstRender(total: number, mode: Mode, layout: TaskLayout): number {
    root?.unmount();
    root = createRoot(document.getElementById('root')!);
    state = { mode, layout };
    raw = rawTasks(total);
    held = null;
    step = 0;
    const t0 = performance.now();
    const tasks = parseBoardTasks({ tasks: raw });
    held = tasks;
    draw(tasks);
    return performance.now() - t0;
  },
  /**
   * One task event carrying the changed record: the page puts it in its list in place; the naive
   * page reads the whole list again. Then each draws.
   */
  oneEvent(): number {
    const before = raw;
    raw = afterOneEvent(raw, ++step);
    const record = raw.find((t, i) => t !== before[i]);
    const t0 = performance.now();
    let tasks: BoardTask[];
    if (state.mode === 'page') {
      const parsed = parseBoardTask(record);
      tasks = parsed ? applyTaskRecord(held!, parsed) : held!;
    } else tasks = parseBoardTasks({ tasks: raw });
    held = tasks;
    draw(tasks);
    return performance.now() - t0;
  },
  /** The list read again after the event (what the page does 40 ms later): records that did not change keep their object. */
  reread(): number {
    const t0 = performance.now();
    const tasks = reconcileTasks(held, parseBoardTasks({ tasks: raw }));
    held = tasks;
    draw(tasks);
    return performance.now() - t0;
  },
  cards(): number {
    return document.querySelectorAll('.tb-card, .tl-row').length;
  },
};
document.title = 'ready';
