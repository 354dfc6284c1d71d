// Window gestures the page hands to the system: the inspector's title strip, drags on drag regions
// (once the pointer leaves the drag threshold, press-drag.ts), the window menu on a right click,
// and the resize handles.
import type { Edge, WindowControls } from './window-controls.ts';
import type { Platform } from './platform.ts';
import { createPressDrag } from './press-drag.ts';

/** The press is on the inspector's title strip: a "insp" element with a top padding over 20 px, within that padding. */
export function onTitleStrip(target: Element | null, clientY: number): boolean {
  const el = target instanceof Element ? target : null;
  if (!el || !el.classList.contains('insp')) return false;
  const pad = parseFloat(getComputedStyle(el).paddingTop) || 0;
  if (pad <= 20) return false;
  return clientY - el.getBoundingClientRect().top < pad;
}

const CLICKABLE_TAGS = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
const CLICKABLE_ROLES = new Set(['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option']);

function clickable(el: Element): boolean {
  if (CLICKABLE_TAGS.has(el.tagName)) return true;
  const editable = el.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') return true;
  const tabIndex = el.getAttribute('tabindex');
  if (tabIndex !== null && tabIndex !== '-1') return true;
  return CLICKABLE_ROLES.has(el.getAttribute('role') ?? '');
}

/** The host's walk over the composed path, from the target outwards, so both decide alike. */
export function inDragRegion(path: readonly EventTarget[]): boolean {
  const target = path[0];
  for (const node of path) {
    if (!(node instanceof Element)) continue;
    const value = node.getAttribute('data-drag-region');
    if (value === null) {
      if (clickable(node)) return false;
      continue;
    }
    if (value === 'false') return false;
    if (value === 'deep') return true;
    if (value === '' || value === 'true') return node === target;
    return false;
  }
  return false;
}

const NO_MENU = 'button, a, input, textarea, [role="button"], [role="tab"], .inp, .menu, .tag-btn';

/** Whether a context-menu request at this target opens the window menu. */
export function wantsWindowMenu(target: Element, clientY: number): boolean {
  if (target.closest(NO_MENU)) return false;
  if (onTitleStrip(target, clientY)) return true;
  const region = target.closest('[data-drag-region]');
  if (!region) return false;
  const value = region.getAttribute('data-drag-region');
  return value !== 'false' && (value === 'deep' || region === target);
}

export const EDGE_CLASSES: Record<Edge, string> = {
  North: 'rz-n',
  South: 'rz-s',
  East: 'rz-e',
  West: 'rz-w',
  NorthWest: 'rz-nw',
  NorthEast: 'rz-ne',
  SouthWest: 'rz-sw',
  SouthEast: 'rz-se',
};

export function edgeOf(el: Element): Edge | null {
  if (!el.classList.contains('rz')) return null;
  for (const [edge, cls] of Object.entries(EDGE_CLASSES) as [Edge, string][]) if (el.classList.contains(cls)) return edge;
  return null;
}

/** Installs the press and context-menu handlers on the window; gives the function that removes them. */
export function installGestures(controls: WindowControls, where: Platform, win: Window = window): () => void {
  const drag = createPressDrag();
  // A move or resize the window manager ran ends with a release the host hands the page
  // afterwards, where the pointer has come to rest: the click that release makes is not the user's.
  let handedOver = false;
  let clickIsNotTheUsers = false;
  const press = (event: MouseEvent) => {
    drag.release();
    handedOver = false;
    clickIsNotTheUsers = false;
    if (event.button !== 0) return;
    const target = event.target instanceof Element ? event.target : null;
    const edge = target ? edgeOf(target) : null;
    if (edge) {
      event.preventDefault();
      handedOver = true;
      controls.startResize(edge, event.clientX, event.clientY);
      return;
    }
    const strip = onTitleStrip(target, event.clientY);
    if (strip && event.detail === 2) {
      event.preventDefault();
      controls.toggleMaximize();
      return;
    }
    if (event.detail === 1 && (strip || (where === 'linux' && inDragRegion(event.composedPath())))) {
      event.preventDefault();
      event.stopImmediatePropagation();
      drag.press(event.clientX, event.clientY);
    }
  };
  const motion = (event: MouseEvent) => {
    const from = drag.move(event.clientX, event.clientY, event.buttons);
    if (!from) return;
    handedOver = true;
    controls.startMove(from.x, from.y);
  };
  const over = () => drag.release();
  const release = (event: MouseEvent) => {
    drag.release();
    if (!handedOver || event.button !== 0) return;
    handedOver = false;
    // Its click, if it makes one, comes soon after, and always before the next press.
    clickIsNotTheUsers = true;
  };
  const click = (event: MouseEvent) => {
    // A click from the keyboard (no detail) is the user's whenever it comes.
    if (!clickIsNotTheUsers || event.detail === 0) return;
    clickIsNotTheUsers = false;
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  const menu = (event: MouseEvent) => {
    const target = event.target instanceof Element ? event.target : null;
    if (!target || !wantsWindowMenu(target, event.clientY)) return;
    event.preventDefault();
    controls.showWindowMenu(event.clientX, event.clientY);
  };
  win.addEventListener('mousedown', press, true);
  win.addEventListener('mousemove', motion, true);
  win.addEventListener('mouseup', release, true);
  win.addEventListener('click', click, true);
  win.addEventListener('blur', over);
  win.addEventListener('contextmenu', menu);
  return () => {
    win.removeEventListener('mousedown', press, true);
    win.removeEventListener('mousemove', motion, true);
    win.removeEventListener('mouseup', release, true);
    win.removeEventListener('click', click, true);
    win.removeEventListener('blur', over);
    win.removeEventListener('contextmenu', menu);
  };
}
