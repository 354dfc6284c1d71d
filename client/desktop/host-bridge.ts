// The one place that knows the desktop program's bridge: its global name, its commands and the
// window operations of the host. Everything else goes through window-controls.ts.

export const HOST_GLOBAL = '__DOVREL_HOST__';

export type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

type Unlisten = () => void;

interface HostBridge {
  invoke: Invoke;
  /** Window events the host sends to the page ("resize", "focus", ...). */
  listen(event: string, handler: (event: { event: string; payload: unknown }) => void): Promise<Unlisten>;
}

/** The host's operations on the current window, as the client uses them. */
export interface HostWindow {
  close(): Promise<void>;
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  isMaximized(): Promise<boolean>;
  isFullscreen(): Promise<boolean>;
  startDragging(): Promise<void>;
  startResizeDragging(edge: string): Promise<void>;
  /** Resolves to the function that removes the listener. */
  onResized(listener: () => void): Promise<() => void>;
}

export function hasHostBridge(scope: unknown = typeof window === 'undefined' ? undefined : window): boolean {
  return typeof scope === 'object' && scope !== null && HOST_GLOBAL in scope;
}

function bridge(): HostBridge {
  const host = (window as unknown as Record<string, unknown>)[HOST_GLOBAL] as Partial<HostBridge> | undefined;
  if (!host || typeof host.invoke !== 'function' || typeof host.listen !== 'function') throw new Error('The desktop bridge is not available.');
  return host as HostBridge;
}

let bridgeLoad: Promise<HostBridge> | null = null;
let invokeLoad: Promise<Invoke> | null = null;
let windowLoad: Promise<HostWindow> | null = null;

function loadBridge(): Promise<HostBridge> {
  bridgeLoad ??= Promise.resolve().then(bridge);
  return bridgeLoad;
}

/** The bridge's call function, looked up on first use. */
export function loadInvoke(): Promise<Invoke> {
  invokeLoad ??= loadBridge().then((host) => (command, args) => host.invoke(command, args));
  return invokeLoad;
}

/** The current window's interface, built on first use. */
export function loadHostWindow(): Promise<HostWindow> {
  windowLoad ??= loadBridge().then(hostWindow);
  return windowLoad;
}

function hostWindow(host: HostBridge): HostWindow {
  const invoke: Invoke = (command, args) => host.invoke(command, args);
  const run = (command: string, args?: Record<string, unknown>) => invoke(command, args).then(() => undefined);
  return {
    close: () => run('window_close'),
    minimize: () => run('window_minimize'),
    toggleMaximize: () => run('window_toggle_maximize'),
    isMaximized: () => invoke('window_is_maximized').then((answer) => answer === true),
    isFullscreen: () => invoke('window_is_fullscreen').then((answer) => answer === true),
    startDragging: () => run('window_start_dragging'),
    startResizeDragging: (edge) => run('window_start_resize_dragging', { edge }),
    onResized: (listener) => host.listen('resize', () => listener()),
  };
}
