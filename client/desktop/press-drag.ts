// A press on a title bar becomes a window move only once the pointer has left the drag threshold
// with the primary button still down, as native title bars do: a click stays a click (the next press
// is the page's, and a double click reaches the host), and a move is never asked for after the
// button is up, when the window manager would make the window follow the pointer until a click.

/** Pixels the pointer may stray from the press point before it counts as a drag (GTK's default). */
export const DRAG_THRESHOLD = 8;

export interface Point {
  x: number;
  y: number;
}

export interface PressDrag {
  /** A primary press that may become a move. */
  press(x: number, y: number): void;
  /** Pointer motion with the mouse buttons held (`MouseEvent.buttons`): the press point once the move should start, else null. */
  move(x: number, y: number, buttons: number): Point | null;
  /** The button came up, or the window lost the pointer: the press is over. */
  release(): void;
}

export function createPressDrag(threshold = DRAG_THRESHOLD): PressDrag {
  let pressed: Point | null = null;
  return {
    press(x, y) {
      pressed = { x, y };
    },
    move(x, y, buttons) {
      if (!pressed) return null;
      if ((buttons & 1) === 0) {
        pressed = null;
        return null;
      }
      if (Math.abs(x - pressed.x) <= threshold && Math.abs(y - pressed.y) <= threshold) return null;
      const from = pressed;
      pressed = null;
      return from;
    },
    release() {
      pressed = null;
    },
  };
}
