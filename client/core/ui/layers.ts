// Counts open dialogs, menus and popovers, so page-wide keys (Escape, shortcuts) know to stand back.
let open = 0;

export function openLayer(): () => void {
  open += 1;
  let closed = false;
  return () => {
    if (closed) return;
    closed = true;
    open -= 1;
  };
}

export function anyLayerOpen(): boolean {
  return open > 0;
}
