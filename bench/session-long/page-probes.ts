// Measuring helpers installed in the page before the app starts. They only watch: a message-channel
// ping measures how long the main thread was held at a stretch, and a key's latency runs from the
// key event to the frame painted after it.
export const PAGE_PROBES = `
(() => {
  const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => resolve(performance.now());
    ch.port2.postMessage(0);
  }));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  // The longest gap between pings while it runs: what a person would feel as a freeze.
  function holdProbe() {
    const ch = new MessageChannel();
    let last = performance.now();
    let longest = 0;
    let on = true;
    ch.port1.onmessage = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (on) ch.port2.postMessage(0);
    };
    ch.port2.postMessage(0);
    return () => {
      on = false;
      return Math.max(longest, performance.now() - last);
    };
  }

  const scroller = () => document.querySelector('.sess-scroll');
  const bubbles = () => [...document.querySelectorAll('.sess-scroll .bubble')];

  const keys = [];
  window.addEventListener('keydown', (e) => {
    const at = e.timeStamp;
    afterPaint().then((painted) => keys.push(painted - at));
  }, true);

  window.__bench = {
    sleep,
    afterPaint,
    go(address) {
      history.pushState(null, '', address);
      window.dispatchEvent(new PopStateEvent('popstate', { state: null }));
    },
    /** Opens an address through the app's router and answers the ms until the bubble holding "marker" is painted. */
    async open(address, marker) {
      const start = performance.now();
      history.pushState(null, '', address);
      window.dispatchEvent(new PopStateEvent('popstate', { state: null }));
      for (;;) {
        await new Promise((r) => requestAnimationFrame(r));
        if (bubbles().some((b) => b.textContent.includes(marker))) break;
        if (performance.now() - start > 30000) throw new Error('the session did not open in 30 s');
      }
      return (await afterPaint()) - start;
    },
    /** One scroll step ("top": straight to the top, "page": one screen up); answers the longest hold in the 300 ms after it. */
    async scrollStep(kind) {
      const el = scroller();
      const page = el.clientHeight;
      await afterPaint();
      const stop = holdProbe();
      if (kind === 'top') el.scrollTop = 0;
      else el.scrollTop = Math.max(0, el.scrollTop - page);
      await sleep(300);
      return stop();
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
    startHold() {
      window.__stopHold = holdProbe();
    },
    stopHold() {
      return window.__stopHold();
    },
    takeKeys() {
      return keys.splice(0);
    },
  };
})();
`;
