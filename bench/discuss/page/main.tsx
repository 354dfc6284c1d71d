// The open thread's feed in a real browser, driven by run.ts: the page's own feed (read, ordered and
// drawn in a virtual list) against a naive feed that draws every message.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import '../../../client/assets/styles/tokens.css';
import '../../../client/assets/styles/base.css';
import '../../../client/assets/styles/ui.css';
import '../../../client/assets/styles/messages.css';
import '../../../client/assets/styles/discuss.css';
import { preloadMarkdown } from '../../../client/core/ui/Markdown.tsx';
import { threadFeed } from '../../../client/projects/discuss/model/feed.ts';
import { parseThreadDetail, type ThreadDetail } from '../../../client/projects/discuss/model/thread.ts';
import { DiscussMessage, type MessageContext } from '../../../client/projects/discuss/views/DiscussMessage.tsx';
import { ThreadFeed } from '../../../client/projects/discuss/views/ThreadFeed.tsx';
import { BENCH_NOW, rawThread, withOneMore } from '../thread.ts';

type Mode = 'page' | 'naive';
const none = () => {};
const ctx: MessageContext = { projectId: 'p1', readerId: 'me', openTasks: [{ key: 'STO-4', title: 'Gift cards' }], openTask: none, threadLink: (id) => `/t/${id}`, onError: none };

function Naive({ detail }: { detail: ThreadDetail }) {
  return (
    <div className="dfeed naive" style={{ overflow: 'auto', flex: 1 }}>
      {detail.messages.map((m, i) => (
        <DiscussMessage key={m.id} message={m} ctx={ctx} where="thread" offerTask={i === 0} onReply={none} onEdit={none} onMakeTask={none} />
      ))}
    </div>
  );
}

let root: Root | null = null;
let raw = rawThread(0);
let mode: Mode = 'page';
let held: ThreadDetail | null = null;

function draw(): void {
  // The page keeps the detail it read last, as its thread loader does; the naive feed reads afresh.
  const detail = parseThreadDetail(raw, mode === 'page' ? held : null)!;
  held = detail;
  flushSync(() =>
    root!.render(
      mode === 'page' ? (
        <ThreadFeed feed={threadFeed(detail)} detail={detail} answering={null} ctx={ctx} now={BENCH_NOW} picked={null} highlight={null} onReply={none} onEdit={none} onMakeTask={none} onFirstDeleted={none} onHover={none} />
      ) : (
        <Naive detail={detail} />
      ),
    ),
  );
  void document.body.offsetHeight;
}

const scroller = (): HTMLElement | null => document.querySelector<HTMLElement>('.dfeed');

(window as any).bench = {
  firstRender(total: number, m: Mode): number {
    root?.unmount();
    root = createRoot(document.getElementById('root')!);
    mode = m;
    held = null;
    raw = rawThread(total);
    const t0 = performance.now();
    draw();
    return performance.now() - t0;
  },
  oneMessage(): number {
    raw = withOneMore(raw);
    const t0 = performance.now();
    draw();
    return performance.now() - t0;
  },
  async scroll(steps: number): Promise<{ longTasks: number; worstFrame: number; medianFrame: number }> {
    const el = scroller();
    if (!el) return { longTasks: -1, worstFrame: 0, medianFrame: 0 };
    const long: number[] = [];
    const observer = new PerformanceObserver((list) => list.getEntries().forEach((e) => long.push(e.duration)));
    observer.observe({ type: 'longtask', buffered: false });
    const frames: number[] = [];
    el.scrollTop = 0;
    let last = performance.now();
    for (let i = 1; i <= steps; i++) {
      el.scrollTop = (el.scrollHeight - el.clientHeight) * (i / steps);
      await new Promise((r) => requestAnimationFrame(() => r(null)));
      const now = performance.now();
      frames.push(now - last);
      last = now;
    }
    await new Promise((r) => setTimeout(r, 100));
    observer.disconnect();
    frames.sort((a, b) => a - b);
    return { longTasks: long.length, worstFrame: frames.at(-1) ?? 0, medianFrame: frames[Math.floor(frames.length / 2)] ?? 0 };
  },
  rows(): number {
    return document.querySelectorAll('.dmsg').length;
  },
};
void preloadMarkdown().then(() => {
  document.title = 'ready';
});
