// The session page's conversation in a real browser, driven by render.ts: the incremental page
// (fold in place, a virtual list, one redraw per frame) against a naive page that folds every
// event again and draws every row.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import '../../../client/assets/styles/tokens.css';
import '../../../client/assets/styles/base.css';
import '../../../client/assets/styles/ui.css';
import '../../../client/assets/styles/sessions.css';
import { appendEvent, foldEvents, type FoldState, type SessionEvent } from '../../../client/agents/sessions/fold/index.ts';
import { RowView, type ConversationFacts } from '../../../client/agents/sessions/views/Conversation.tsx';
import { RowCache } from '../../../client/agents/sessions/views/conversation-rows.ts';
import { ConversationList } from '../../../client/agents/sessions/views/ConversationList.tsx';
import { preloadMarkdown } from '../../../client/core/ui/Markdown.tsx';
import { makeEvents } from '../events.ts';

type Mode = 'incremental' | 'naive';

const facts: ConversationFacts = {
  sessionId: 's1',
  viewer: { meId: 'u1', owner: { id: 'u1', display_name: 'Bench Person' } },
  agent: 'claude-code',
  agentReported: null,
  machine: 'Bench laptop',
  working: true,
  continued: false,
  carriedOn: false,
};

function Incremental({ fold, version }: { fold: FoldState; version: number }) {
  return (
    <div className="sess" style={{ height: '100vh' }}>
      <ConversationList items={fold.items} version={version} facts={facts} before={null} after={null} />
    </div>
  );
}

function Naive({ fold }: { fold: FoldState }) {
  return (
    <div className="sess" style={{ height: '100vh' }}>
      <div className="sess-scroll">
        {new RowCache().rows(fold.items, facts.working).map((row) => (
          <div key={row.key} className="conv-row">
            <RowView row={row} facts={facts} thoughts={false} onThoughts={() => undefined} />
          </div>
        ))}
      </div>
    </div>
  );
}

let root: Root | null = null;
let mode: Mode = 'incremental';
let events: SessionEvent[] = [];
let fold: FoldState | null = null;

function draw(): void {
  const el = document.getElementById('root')!;
  if (!root) root = createRoot(el);
  const f = fold!;
  flushSync(() => root!.render(mode === 'incremental' ? <Incremental fold={f} version={f.version} /> : <Naive fold={f} />));
  // Layout is part of the cost a person waits for.
  void el.offsetHeight;
}

const frame = () => new Promise<number>((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)));

/** Loads `count` events and draws the page; answers the time until the frame after the first draw. */
async function firstRender(count: number, chosen: Mode): Promise<number> {
  mode = chosen;
  root?.unmount();
  root = null;
  all = makeEvents(count + 20_000);
  events = all.slice(0, count);
  next = count;
  await frame();
  const start = performance.now();
  fold = foldEvents(events);
  draw();
  const end = await frame();
  return end - start;
}

let all: SessionEvent[] = [];
let next = 0;

function takeNext(): SessionEvent {
  const event = all[next++];
  events.push(event);
  return event;
}

/** One more event: folded in (or everything folded again) and drawn. Answers milliseconds. */
function oneMore(): number {
  const start = performance.now();
  const event = takeNext();
  if (mode === 'incremental') appendEvent(fold!, event);
  else fold = foldEvents(events);
  draw();
  return performance.now() - start;
}

/**
 * Streams events at `perSecond` for `seconds`, redrawing once per frame, while a probe timer every
 * 10 ms measures how late it runs (what a keypress would wait).
 */
async function stream(perSecond: number, seconds: number): Promise<{ events: number; frames: number; probeLateMax: number; probeLateP95: number; longTasks: number; longTaskMs: number }> {
  const late: number[] = [];
  let frames = 0;
  let dirty = false;
  let longTasks = 0;
  let longTaskMs = 0;
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      longTasks++;
      longTaskMs += entry.duration;
    }
  });
  observer.observe({ entryTypes: ['longtask'] });
  const total = Math.round(perSecond * seconds);
  let sent = 0;
  const began = performance.now();
  await new Promise<void>((resolve) => {
    const tick = () => {
      const due = Math.min(total, Math.floor(((performance.now() - began) / 1000) * perSecond));
      while (sent < due) {
        const event = takeNext();
        if (mode === 'incremental') appendEvent(fold!, event);
        dirty = true;
        sent++;
      }
      if (sent >= total) return;
      setTimeout(tick, 1000 / perSecond);
    };
    tick();
    const paint = () => {
      if (dirty) {
        dirty = false;
        if (mode === 'naive') fold = foldEvents(events);
        draw();
        frames++;
      }
      if (sent < total || dirty) requestAnimationFrame(paint);
      else resolve();
    };
    requestAnimationFrame(paint);
    let expected = performance.now() + 10;
    const probe = () => {
      const now = performance.now();
      late.push(Math.max(0, now - expected));
      expected = now + 10;
      if (sent < total) setTimeout(probe, 10);
    };
    setTimeout(probe, 10);
  });
  observer.disconnect();
  late.sort((a, b) => a - b);
  return {
    events: sent,
    frames,
    probeLateMax: late[late.length - 1] ?? 0,
    probeLateP95: late[Math.floor(late.length * 0.95)] ?? 0,
    longTasks,
    longTaskMs,
  };
}

function domNodes(): number {
  return document.getElementsByTagName('*').length;
}

Object.assign(window, { bench: { firstRender, oneMore, stream, domNodes } });
// The session page loads the Markdown renderer while the session loads; measure texts drawn by it.
void preloadMarkdown().then(() => {
  document.title = 'ready';
});
