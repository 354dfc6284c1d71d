/*
 * Holds three JavaScript sources as string literals. A call leaves the page world as a DOM event
 * carrying JSON text, the relay in the host world posts it to the native channel, and the answer
 * returns as another event, matched to its call by id. The drag script stays out of this path and
 * posts to its own channel. Event names and the shape of their details are agreed between the
 * first two scripts, so change them together.
 */
#include "host/page_scripts.h"

namespace dovrel::host {

// invoke turns the command into text, where NaN becomes {"$dovrelNumber":"NaN"}, and wraps that
// text with an id, so the relay need not look inside it. The promise goes into `pending` before
// the event is sent, as DOM dispatch is synchronous. An answer's value is JSON text within JSON,
// hence the second parse, and an id no longer pending is ignored. Dispatch walks a copy of the set
// because `once` removes its entry while being called. emit and emitTo reach listeners in this
// page only, not the host.
const char kBridgeScript[] = R"JS((() => {
  'use strict';
  if (window.__DOVREL_HOST__ || window.top !== window) return;
  // JSON has no NaN or infinities; tag them so the host can tell them apart.
  const encode = (_key, value) =>
    typeof value === 'number' && !Number.isFinite(value) ? { $dovrelNumber: String(value) } : value;
  const pending = new Map();
  let nextId = 1;
  document.addEventListener('dovrel-host-answer', (event) => {
    let answer;
    try { answer = JSON.parse(event.detail); } catch { return; }
    const call = pending.get(answer.id);
    if (!call) return;
    pending.delete(answer.id);
    if (!answer.ok) { call.reject(new Error(answer.error)); return; }
    try { call.resolve(JSON.parse(answer.value)); } catch (error) { call.reject(error); }
  });
  const listeners = new Map();
  const dispatch = (event, payload) => {
    const set = listeners.get(event);
    if (!set) return;
    for (const handler of [...set]) {
      try { handler({ event, payload }); } catch (error) { console.error(error); }
    }
  };
  const host = {
    invoke(command, args) {
      let text;
      try {
        text = JSON.stringify({ cmd: String(command), args: args === undefined ? {} : args }, encode);
      } catch (error) {
        return Promise.reject(error);
      }
      return new Promise((resolve, reject) => {
        const id = nextId++;
        pending.set(id, { resolve, reject });
        document.dispatchEvent(new CustomEvent('dovrel-host-call', { detail: JSON.stringify({ id, text }) }));
      });
    },
    listen(event, handler) {
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      const entry = (e) => handler(e);
      listeners.get(name).add(entry);
      return Promise.resolve(() => { const set = listeners.get(name); if (set) set.delete(entry); });
    },
    once(event, handler) {
      let stop = () => {};
      const done = host.listen(event, (e) => { stop(); handler(e); });
      done.then((s) => { stop = s; });
      return done;
    },
    emit(event, payload) { dispatch(String(event), payload); return Promise.resolve(); },
    emitTo(target, event, payload) {
      if (String(target) === 'main') dispatch(String(event), payload);
      return Promise.resolve();
    },
  };
  Object.defineProperty(host, '__emit', { value: dispatch });
  Object.freeze(host);
  Object.defineProperty(window, '__DOVREL_HOST__', { value: host, enumerable: false });
})();
)JS";

// Gives up quietly where the channel is absent. The call's id is copied into the answer, as in {
// id: 7, ok: true, value }, since answers may come back in another order than the calls. A failure
// is reduced to its message, because an Error object would lose it in JSON.
const char kBridgeRelayScript[] = R"JS((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.dovrelHost;
  if (!channel) return;
  document.addEventListener('dovrel-host-call', (event) => {
    let call;
    try { call = JSON.parse(event.detail); } catch { return; }
    const answer = (result) => document.dispatchEvent(new CustomEvent('dovrel-host-answer', {
      detail: JSON.stringify(Object.assign({ id: call.id }, result)),
    }));
    channel.postMessage(String(call.text)).then(
      (value) => answer({ ok: true, value }),
      (error) => answer({ ok: false, error: String((error && error.message) || error) }));
  });
})();
)JS";

// The press's path is walked from the target outwards, and the first element with a say decides.
// The attribute goes before clickability: "deep" accepts presses on descendants too, while an
// empty value or "true" accepts only a press on the element itself. For a press at 100,40 the
// pointer at 108,40 posts nothing; at 109,40 it posts "move 100 40", the point of the press, and
// clears `pressed` so that one press asks for one move.
const char kDragRegionScript[] = R"JS((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.dovrelDrag;
  if (!channel) return;
  const CLICKABLE_TAGS = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
  const CLICKABLE_ROLES = new Set(['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option']);
  const clickable = (el) => {
    if (CLICKABLE_TAGS.has(el.tagName)) return true;
    const editable = el.getAttribute('contenteditable');
    if (editable !== null && editable !== 'false') return true;
    const tabindex = el.getAttribute('tabindex');
    if (tabindex !== null && tabindex !== '-1') return true;
    return CLICKABLE_ROLES.has(el.getAttribute('role'));
  };
  const inDragRegion = (event) => {
    for (const el of event.composedPath()) {
      if (!(el instanceof Element)) continue;
      const value = el.getAttribute('data-drag-region');
      if (value === null) {
        if (clickable(el)) return false;
        continue;
      }
      if (value === 'false') return false;
      if (value === 'deep') return true;
      if (value === '' || value === 'true') return el === event.target;
    }
    return false;
  };
  // A press becomes a move only once the pointer has left the drag threshold (GTK's default)
  // with the button still down, as on a native title bar: a click stays a click and the next press
  // is the page's, and a move is never asked for after the button is up.
  const THRESHOLD = 8;
  let pressed = null;
  document.addEventListener('mousedown', (event) => {
    pressed = null;
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    if (!inDragRegion(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.detail === 2) channel.postMessage('toggle-maximize').catch(() => {});
    else pressed = { x: event.clientX, y: event.clientY };
  });
  window.addEventListener('mousemove', (event) => {
    if (!pressed) return;
    if (!(event.buttons & 1)) { pressed = null; return; }
    if (Math.abs(event.clientX - pressed.x) <= THRESHOLD && Math.abs(event.clientY - pressed.y) <= THRESHOLD) return;
    channel.postMessage('move ' + pressed.x + ' ' + pressed.y).catch(() => {});
    pressed = null;
  }, true);
  const forget = () => { pressed = null; };
  window.addEventListener('mouseup', forget, true);
  window.addEventListener('blur', forget);
})();
)JS";

}  // namespace dovrel::host
