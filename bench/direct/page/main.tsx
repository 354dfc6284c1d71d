// The conversation list in a real browser, driven by run.ts: the page's own list (parsed rows, a
// virtual list) against a naive list that draws every conversation.
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import '../../../client/assets/styles/tokens.css';
import '../../../client/assets/styles/base.css';
import '../../../client/assets/styles/ui.css';
import '../../../client/assets/styles/direct.css';
import { compactTime } from '../../../client/core/format/index.ts';
import { isMutedNow, parseConversationList, reconcileConversations, type ConversationItem } from '../../../client/projects/direct/model/conversation-list.ts';
import { ConversationList } from '../../../client/projects/direct/views/ConversationList.tsx';
import { Face } from '../../../client/projects/direct/views/Face.tsx';
import { afterOneMessage, BENCH_NOW, rawConversations } from '../conversations.ts';

type Mode = 'page' | 'naive';
const none = () => {};
const present = (id: string) => id.endsWith('3');

function NaiveList({ raw }: { raw: Record<string, unknown>[] }) {
  const list = parseConversationList({ conversations: raw });
  return (
    <nav className="dm-list" style={{ overflow: 'auto' }}>
      {list.map((c: ConversationItem) => {
        const bold = c.unread > 0 && !isMutedNow(c.muted, BENCH_NOW);
        return (
          <button key={c.id} type="button" className={bold ? 'dm-row unread' : 'dm-row'}>
            <Face name={c.with.display_name} size="sm" />
            <span className="dm-row-name">{c.with.display_name}</span>
            <span className="dm-row-time muted">{compactTime(c.last_at, BENCH_NOW)}</span>
            {bold && <span className="dm-row-count">{c.unread}</span>}
          </button>
        );
      })}
    </nav>
  );
}

let root: Root | null = null;
let raw: Record<string, unknown>[] = [];
let mode: Mode = 'page';
let step = 0;
let held: ConversationItem[] | null = null;

function draw(): void {
  if (mode === 'page') held = reconcileConversations(held, parseConversationList({ conversations: raw }));
  flushSync(() =>
    root!.render(
      mode === 'page' ? (
        <ConversationList conversations={held!} openId="c1" now={BENCH_NOW} present={present} onOpen={none} />
      ) : (
        <NaiveList raw={raw} />
      ),
    ),
  );
  void document.body.offsetHeight;
}

const scroller = (): HTMLElement | null =>
  mode === 'page' ? document.querySelector<HTMLElement>('.dm-list-rows') : document.querySelector<HTMLElement>('.dm-list');

(window as any).bench = {
  firstRender(total: number, m: Mode): number {
    root?.unmount();
    root = createRoot(document.getElementById('root')!);
    mode = m;
    raw = rawConversations(total);
    step = 0;
    held = null;
    const t0 = performance.now();
    draw();
    return performance.now() - t0;
  },
  /** A new message: the list read again has that conversation at the top with one more unread. */
  oneMessage(): number {
    raw = afterOneMessage(raw, ++step);
    const t0 = performance.now();
    draw();
    return performance.now() - t0;
  },
  /** Scrolls the list from top to bottom, one step a frame; answers the frame times and long tasks. */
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
    return document.querySelectorAll('.dm-row').length;
  },
};
document.title = 'ready';
