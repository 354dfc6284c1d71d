// The one client-wide object through which the client drives its window.
import { loadHostWindow, loadInvoke, type HostWindow, type Invoke } from './host-bridge.ts';
import { DEFAULT_LAYOUT, parseLayout, type ButtonLayout } from './layout.ts';
import { osLabel, platform, shellFlag, type Platform } from './platform.ts';

export { osLabel, platform, shellFlag } from './platform.ts';
export type { OsLabel, Platform } from './platform.ts';
export type { ButtonLayout, WindowButton } from './layout.ts';

export type Edge = 'North' | 'South' | 'East' | 'West' | 'NorthWest' | 'NorthEast' | 'SouthWest' | 'SouthEast';

export interface WindowControls {
  drawsButtons: boolean;
  systemButtons: boolean;
  layout(): Promise<ButtonLayout>;
  close(): void;
  minimize(): void;
  toggleMaximize(): void;
  showWindowMenu(x: number, y: number): void;
  setCornerRadius(radius: number): void;
  startMove(x: number, y: number): void;
  startResize(edge: Edge, x: number, y: number): void;
  watchMaximized(callback: (maximized: boolean) => void): () => void;
  /** Follows the fullscreen state the same way (the frame squares its corners then too). */
  watchFullscreen(callback: (fullscreen: boolean) => void): () => void;
}

export interface HostAccess {
  loadInvoke: () => Promise<Invoke>;
  loadHostWindow: () => Promise<HostWindow>;
}

const ignore = () => {};

export function createWindowControls(where: Platform, inShell: boolean, host: HostAccess): WindowControls {
  const linux = where === 'linux';
  const call = (command: string, args: Record<string, unknown>) => host.loadInvoke().then((invoke) => invoke(command, args));
  const onWindow = (action: (w: HostWindow) => Promise<unknown>) => {
    if (!inShell) return;
    host.loadHostWindow().then(action).catch(ignore);
  };

  // Asks for one window state, then again after each resize event (maximizing, restoring and
  // fullscreen all come with one), until stopped.
  const watch = (state: (w: HostWindow) => Promise<boolean>, callback: (on: boolean) => void) => {
    if (!inShell) return ignore;
    let stopped = false;
    let unlisten: (() => void) | null = null;
    const ask = (w: HostWindow) =>
      state(w).then(
        (on) => {
          if (!stopped) callback(on);
        },
        ignore,
      );
    host
      .loadHostWindow()
      .then(async (w) => {
        if (stopped) return;
        await ask(w);
        if (stopped) return;
        const remove = await w.onResized(() => void ask(w));
        if (stopped) remove();
        else unlisten = remove;
      })
      .catch(ignore);
    return () => {
      stopped = true;
      unlisten?.();
      unlisten = null;
    };
  };

  return {
    drawsButtons: where === 'linux' || where === 'windows',
    systemButtons: where === 'macos',

    async layout() {
      if (!linux) return DEFAULT_LAYOUT;
      try {
        const answer = await call('window_button_layout', {});
        return typeof answer === 'string' && answer !== '' ? parseLayout(answer) : DEFAULT_LAYOUT;
      } catch {
        return DEFAULT_LAYOUT;
      }
    },

    close: () => onWindow((w) => w.close()),
    minimize: () => onWindow((w) => w.minimize()),
    toggleMaximize: () => onWindow((w) => w.toggleMaximize()),

    showWindowMenu(x, y) {
      if (linux) call('show_window_menu', { x, y }).catch(ignore);
    },

    setCornerRadius(radius) {
      if (linux) call('set_corner_radius', { radius }).catch(ignore);
    },

    startMove(x, y) {
      if (!inShell) return;
      const moved = linux ? call('start_window_move', { x, y }) : host.loadHostWindow().then((w) => w.startDragging());
      moved.catch((error: unknown) => console.error('Could not move the window:', error));
    },

    startResize(edge, x, y) {
      if (!inShell) return;
      const resized = linux
        ? call('start_window_resize', { edge, x, y })
        : host.loadHostWindow().then((w) => w.startResizeDragging(edge));
      resized.catch((error: unknown) => console.error('Could not resize the window:', error));
    },

    watchMaximized: (callback) => watch((w) => w.isMaximized(), callback),
    watchFullscreen: (callback) => watch((w) => w.isFullscreen(), callback),
  };
}

export const windowControls: WindowControls = createWindowControls(platform, shellFlag, { loadInvoke, loadHostWindow });

let sharedLayout: Promise<ButtonLayout> | null = null;

/** Asked once per page load, by the first view that needs it; later views share the same answer. */
export function sharedButtonLayout(): Promise<ButtonLayout> {
  sharedLayout ??= windowControls.layout();
  return sharedLayout;
}
