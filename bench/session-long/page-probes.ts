// Measuring helpers installed in the page before the app starts. They only watch: a key's latency
// runs from the key event to the frame painted after it; the main thread's work comes from a trace.
export const PAGE_PROBES = `
(() => {
  const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => resolve(performance.now());
    ch.port2.postMessage(0);
  }));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  const scroller = () => document.querySelector('.sess-scroll');
  const bubbles = () => [...document.querySelectorAll('.sess-scroll .bubble')];

  const keys = [];
  window.addEventListener('keydown', (e) => {
    const at = e.timeStamp;
    afterPaint().then((painted) => keys.push([at, painted]));
  }, true);

  window.__bench = {
    sleep,
    afterPaint,
    go(address) {
      history.pushState(null, '', address);
      window.dispatchEvent(new PopStateEvent('popstate', { state: null }));
    },
    /**
     * Opens an address through the app's router: the ms until the bubble holding "marker" is painted,
     * and until the whole conversation is folded (the list no longer busy) and painted.
     */
    async open(address, marker) {
      const start = performance.now();
      history.pushState(null, '', address);
      window.dispatchEvent(new PopStateEvent('popstate', { state: null }));
      for (;;) {
        await new Promise((r) => requestAnimationFrame(r));
        if (bubbles().some((b) => b.textContent.includes(marker))) break;
        if (performance.now() - start > 30000) throw new Error('the session did not open in 30 s');
      }
      const shown = (await afterPaint()) - start;
      for (;;) {
        const el = scroller();
        if (el && !el.hasAttribute('aria-busy')) break;
        await new Promise((r) => requestAnimationFrame(r));
        if (performance.now() - start > 60000) throw new Error('the session was not whole in 60 s');
      }
      return { shown, whole: (await afterPaint()) - start };
    },
    /** Where the reader is: the scrolled area's top, its height on screen and its centre. */
    place() {
      const el = scroller();
      const r = el.getBoundingClientRect();
      return { top: el.scrollTop, height: el.clientHeight, x: r.left + r.width / 2, y: r.top + r.height / 2 };
    },
    /** A mark the trace also holds, to line its clock up with the page's. */
    mark() {
      return performance.mark('bench-clock').startTime;
    },
    atTop() {
      const el = scroller();
      return el.scrollTop <= 1;
    },
    /** Whether the bubble holding "text" is drawn inside the scrolled area. */
    shows(text) {
      const el = scroller();
      const box = el.getBoundingClientRect();
      return bubbles().some((b) => {
        if (!b.textContent.includes(text)) return false;
        const r = b.getBoundingClientRect();
        return r.bottom > box.top && r.top < box.bottom;
      });
    },
    toEnd() {
      const el = scroller();
      el.scrollTop = el.scrollHeight;
    },
    now() {
      return performance.now();
    },
    takeKeys() {
      return keys.splice(0);
    },
  };
})();
`;
