// The History page's Activity in a real browser, driven by run.ts: the page's own list (filters,
// day groups, a virtual list) against a naive list that draws every event of the record.
import type { ReactElement } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from 'react-dom/client';
import '../../../client/assets/styles/tokens.css';
import '../../../client/assets/styles/base.css';
import '../../../client/assets/styles/ui.css';
import '../../../client/assets/styles/record.css';
import type { EventEnvelope, Project, Workspace } from '../../../client/core/api/types.ts';
import { clockTime, dayHeading } from '../../../client/core/format/index.ts';
import { rangeBounds } from '../../../client/projects/record/model/history-rules.ts';
import { ActivityList } from '../../../client/projects/record/views/HistoryTab.tsx';
import { describeAnyEvent } from '../../../client/projects/shared/describe-project-event.ts';

const NOW = new Date(2026, 11, 18, 15, 0);
const KINDS = ['task.created', 'task.completed', 'thread.replied', 'decision.recorded', 'memory.accepted', 'session.state_changed', 'reference.added', 'note.posted'];
const workspace = { id: 'w', slug: 'bench', name: 'Bench' } as unknown as Workspace;
const project = { id: 'p', key: 'STO', name: 'Storefront', created_at: '2026-01-01T00:00:00Z' } as unknown as Project;
const people = [
  { id: 'u1', display_name: 'Robin Hale' },
  { id: 'u2', display_name: 'Maya Lindqvist' },
];

/** A record whose events are spread over the last 7 days, oldest first. */
function record(n: number): EventEnvelope[] {
  const span = 7 * 24 * 3600_000;
  const start = NOW.getTime() - span;
  return Array.from({ length: n }, (_, i) => ({
    seq: i + 1,
    project_id: 'p',
    kind: KINDS[i % KINDS.length],
    created_at: new Date(start + Math.floor((i / n) * span)).toISOString(),
    actor: people[i % 2],
    payload: { text: `Line ${i} about the checkout`, title: `Task ${i}`, number: i, state: i % 3 ? 'ended' : 'running' },
  }));
}

function NaiveList({ events }: { events: EventEnvelope[] }) {
  const rows: ReactElement[] = [];
  let last = '';
  for (let i = events.length - 1; i >= 0; i--) {
    const e = events[i];
    const heading = dayHeading(e.created_at, NOW);
    if (heading !== last) rows.push(<h3 key={`d${heading}`} className="hist-day">{(last = heading)}</h3>);
    const d = describeAnyEvent(e);
    rows.push(
      <div key={e.seq} className="hist-row">
        {d.chip && <span className="pill plain">{d.chip}</span>}
        <span>
          <b>{e.actor?.display_name} </b>
          {d.text}
        </span>
        <span className="when">{clockTime(e.created_at)}</span>
      </div>,
    );
  }
  return <section className="rec-view">{rows}</section>;
}

let root: Root | null = null;
let events: EventEnvelope[] = [];
const bounds = rangeBounds({ choice: 'last7' }, NOW);
const none = new Set<never>();

(window as unknown as { bench: unknown }).bench = {
  firstRender(n: number, mode: 'page' | 'naive'): number {
    root?.unmount();
    document.getElementById('root')!.replaceChildren();
    events = record(n);
    root = createRoot(document.getElementById('root')!);
    const start = performance.now();
    flushSync(() =>
      root!.render(
        mode === 'page' ? <ActivityList events={events} bounds={bounds} personId={null} kinds={none} workspace={workspace} project={project} now={NOW} /> : <NaiveList events={events} />,
      ),
    );
    void document.body.offsetHeight;
    return performance.now() - start;
  },
  rows: () => document.querySelectorAll('.hist-row').length,
};
document.title = 'ready';
