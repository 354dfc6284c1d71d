// The client's side of the desktop program, in jsdom with a fake bridge. The shell flag and the
// platform are fixed when the modules load, so each case loads them afresh after installing the host.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { installFakeHost, type FakeHost } from './fake-host.ts';

const desktopCss = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../assets/styles/desktop.css'), 'utf8');
const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/605.1.15';

let host: FakeHost | null = null;

async function load(answers: Record<string, unknown> = {}, ua = LINUX) {
  vi.resetModules();
  host = installFakeHost(answers, ua);
  const controls = await import('./window-controls.ts');
  const { Stage } = await import('./Stage.tsx');
  const { TitleBar } = await import('./TitleBar.tsx');
  return { ...controls, Stage, TitleBar, host };
}

const settle = () => act(async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
});
const commands = () => host!.calls.map((c) => c.command);

afterEach(() => {
  cleanup();
  host?.remove();
  host = null;
  document.documentElement.removeAttribute('data-wc');
});

describe('window controls', () => {
  it('reads the layout on Linux, and falls back to the default on null, empty or failure', async () => {
    const cases: [unknown, { left: string[]; right: string[] }][] = [
      ['appmenu:close', { left: [], right: ['close'] }],
      [null, { left: [], right: ['minimize', 'maximize', 'close'] }],
      ['', { left: [], right: ['minimize', 'maximize', 'close'] }],
      [new Error('no gsettings'), { left: [], right: ['minimize', 'maximize', 'close'] }],
    ];
    for (const [answer, layout] of cases) {
      const { windowControls } = await load({ window_button_layout: answer });
      expect(await windowControls.layout()).toEqual(layout);
      expect(host!.calls).toEqual([{ command: 'window_button_layout', args: {} }]);
      host!.remove();
    }
  });

  it('on Windows uses the default layout without asking, and the host for drags', async () => {
    const { windowControls, platform } = await load({}, WINDOWS);
    expect(platform).toBe('windows');
    expect(await windowControls.layout()).toEqual({ left: [], right: ['minimize', 'maximize', 'close'] });
    windowControls.startMove(10, 20);
    windowControls.showWindowMenu(1, 2);
    windowControls.setCornerRadius(8);
    await settle();
    expect(host!.calls).toEqual([{ command: 'window_start_dragging', args: undefined }]);
  });

  it('sends the Linux commands with exactly their arguments', async () => {
    const { windowControls } = await load();
    windowControls.startMove(10, 20);
    windowControls.startResize('SouthEast', 800, 600);
    windowControls.showWindowMenu(5, 6);
    windowControls.setCornerRadius(15);
    windowControls.toggleMaximize();
    await settle();
    expect(host!.calls).toEqual([
      { command: 'start_window_move', args: { x: 10, y: 20 } },
      { command: 'start_window_resize', args: { edge: 'SouthEast', x: 800, y: 600 } },
      { command: 'show_window_menu', args: { x: 5, y: 6 } },
      { command: 'set_corner_radius', args: { radius: 15 } },
      { command: 'window_toggle_maximize', args: undefined },
    ]);
  });

  it('writes a failed move to the console and swallows a failed window menu', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { windowControls } = await load({ start_window_move: new Error('busy'), show_window_menu: new Error('no') });
    windowControls.startMove(1, 1);
    windowControls.showWindowMenu(1, 1);
    await settle();
    expect(error).toHaveBeenCalledTimes(1);
    expect(error.mock.calls[0][0]).toBe('Could not move the window:');
    error.mockRestore();
  });

  it('follows the maximized state and stops cleanly', async () => {
    let max = false;
    const { windowControls } = await load({ window_is_maximized: () => max });
    const seen: boolean[] = [];
    const stop = windowControls.watchMaximized((m) => seen.push(m));
    await settle();
    max = true;
    host!.emit('resize');
    await settle();
    expect(seen).toEqual([false, true]);
    stop();
    host!.emit('resize');
    await settle();
    expect(seen).toEqual([false, true]);
    expect(host!.listeners.get('resize')?.size ?? 0).toBe(0);
  });

  it('stopping a watch before the window interface loads leaves no listener and never calls back', async () => {
    const { windowControls } = await load({ window_is_maximized: true });
    const callback = vi.fn();
    const stop = windowControls.watchMaximized(callback);
    stop();
    await settle();
    host!.emit('resize');
    await settle();
    expect(callback).not.toHaveBeenCalled();
    expect(host!.listeners.get('resize')?.size ?? 0).toBe(0);
  });

  it('does nothing outside the shell', async () => {
    vi.resetModules();
    const { windowControls, shellFlag, platform } = await import('./window-controls.ts');
    expect([shellFlag, platform, windowControls.drawsButtons]).toEqual([false, 'web', false]);
    const callback = vi.fn();
    windowControls.watchMaximized(callback)();
    windowControls.close();
    windowControls.startMove(1, 1);
    await settle();
    expect(callback).not.toHaveBeenCalled();
  });
});

describe('drawn frame on Linux', () => {
  it("with 'close:' draws the close button on the left only and marks the stage", async () => {
    const { Stage, TitleBar } = await load({ window_button_layout: 'close:' });
    const { container } = render(<Stage><TitleBar /></Stage>);
    await settle();
    const groups = screen.getAllByRole('group', { name: 'Window buttons' });
    expect(groups).toHaveLength(1);
    expect(groups[0].querySelectorAll('[role="button"]')).toHaveLength(1);
    expect(screen.getByRole('button', { name: 'Close' })).toHaveClass('x');
    expect(groups[0]).not.toHaveClass('wc');
    expect(container.querySelector('.stage')).toHaveAttribute('data-wc', 'left');
    expect(document.documentElement).toHaveAttribute('data-wc', 'left');
  });

  it('a layout with no colon draws no window buttons', async () => {
    const { Stage, TitleBar } = await load({ window_button_layout: 'appmenu' });
    render(<Stage><TitleBar /></Stage>);
    await settle();
    expect(screen.queryByRole('group', { name: 'Window buttons' })).toBeNull();
    expect(screen.getByText('Dovrel Dore')).toBeInTheDocument();
  });

  it('names the maximize button "Restore" while maximized, and runs actions by key', async () => {
    const { Stage, TitleBar } = await load({ window_button_layout: ':minimize,maximize,close', window_is_maximized: true });
    render(<Stage><TitleBar /></Stage>);
    await settle();
    const restore = screen.getByRole('button', { name: 'Restore' });
    expect(restore).toHaveAttribute('tabindex', '0');
    fireEvent.keyDown(restore, { key: 'Enter' });
    fireEvent.keyDown(screen.getByRole('button', { name: 'Minimise' }), { key: ' ' });
    await settle();
    expect(commands()).toContain('window_toggle_maximize');
    expect(commands()).toContain('window_minimize');
  });

  it('a press and drag on the toolbar starts a move from the press point; a click, a toolbar button, a double press or a right button do not', async () => {
    const { Stage } = await load();
    render(
      <Stage>
        <header className="toolbar" data-drag-region="deep">
          <span>Tasks</span>
          <button type="button">New</button>
        </header>
      </Stage>,
    );
    await settle();
    host!.calls.length = 0;
    const toolbarText = screen.getByText('Tasks');
    const away = { buttons: 1, clientX: 90, clientY: 30 };
    // A click, then travel: the press is over, nothing moves.
    fireEvent.mouseDown(toolbarText, { button: 0, detail: 1, clientX: 40, clientY: 12 });
    fireEvent.mouseUp(toolbarText, { button: 0, detail: 1 });
    fireEvent.mouseMove(toolbarText, away);
    for (const [target, init] of [
      [screen.getByRole('button', { name: 'New' }), { button: 0, detail: 1 }],
      [toolbarText, { button: 0, detail: 2 }],
      [toolbarText, { button: 2, detail: 1 }],
    ] as const) {
      fireEvent.mouseDown(target, init);
      fireEvent.mouseMove(target, away);
      fireEvent.mouseUp(target, init);
    }
    await settle();
    expect(host!.calls.filter((c) => c.command !== 'window_is_maximized')).toEqual([]);
    // A press, travel within the threshold, then past it with the button down.
    fireEvent.mouseDown(toolbarText, { button: 0, detail: 1, clientX: 40, clientY: 12 });
    fireEvent.mouseMove(toolbarText, { buttons: 1, clientX: 44, clientY: 15 });
    await settle();
    expect(host!.calls.filter((c) => c.command !== 'window_is_maximized')).toEqual([]);
    fireEvent.mouseMove(toolbarText, away);
    fireEvent.mouseMove(toolbarText, { buttons: 1, clientX: 120, clientY: 40 });
    await settle();
    expect(host!.calls.filter((c) => c.command !== 'window_is_maximized')).toEqual([{ command: 'start_window_move', args: { x: 40, y: 12 } }]);
  });

  it('the click made by the release that ends a move or resize never reaches the page; the next click does', async () => {
    const { Stage } = await load();
    render(
      <Stage>
        <div data-drag-region="deep">bar</div>
        <div className="rz rz-se">corner</div>
      </Stage>,
    );
    await settle();
    const bar = screen.getByText('bar');
    const clicks = vi.fn();
    document.addEventListener('click', clicks);
    const gestures: [string, () => void][] = [
      ['move', () => {
        fireEvent.mouseDown(bar, { button: 0, detail: 1, clientX: 40, clientY: 12 });
        fireEvent.mouseMove(bar, { buttons: 1, clientX: 90, clientY: 40 });
      }],
      ['resize', () => fireEvent.mouseDown(screen.getByText('corner'), { button: 0, detail: 1 })],
    ];
    for (const [what, gesture] of gestures) {
      clicks.mockClear();
      gesture();
      fireEvent.mouseUp(bar, { button: 0 });
      // The engine sends that click a moment later, as a task of its own.
      await act(() => new Promise((resolve) => setTimeout(resolve, 5)));
      fireEvent.click(bar, { button: 0, detail: 1 });
      expect(clicks, what).not.toHaveBeenCalled();
      fireEvent.mouseDown(bar, { button: 0, detail: 1 });
      fireEvent.mouseUp(bar, { button: 0 });
      fireEvent.click(bar, { button: 0, detail: 1 });
      expect(clicks, what).toHaveBeenCalledTimes(1);
      // A release that made no click leaves the next press's click alone, and a key's click.
      gesture();
      fireEvent.mouseUp(bar, { button: 0 });
      fireEvent.click(bar, { button: 0, detail: 0 });
      fireEvent.mouseDown(bar, { button: 0, detail: 1 });
      fireEvent.mouseUp(bar, { button: 0 });
      fireEvent.click(bar, { button: 0, detail: 1 });
      expect(clicks, what).toHaveBeenCalledTimes(3);
    }
    document.removeEventListener('click', clicks);
  });

  it('the captured press stops the host from seeing it', async () => {
    const { Stage } = await load();
    render(<Stage><div data-drag-region="deep">bar</div></Stage>);
    await settle();
    const later = vi.fn();
    document.addEventListener('mousedown', later);
    fireEvent.mouseDown(screen.getByText('bar'), { button: 0, detail: 1 });
    document.removeEventListener('mousedown', later);
    expect(later).not.toHaveBeenCalled();
  });

  it('pressing the bottom-right corner resizes from "SouthEast" (Linux command, Windows host drag)', async () => {
    for (const [ua, expected] of [
      [LINUX, { command: 'start_window_resize', args: { edge: 'SouthEast', x: 1270, y: 790 } }],
      [WINDOWS, { command: 'window_start_resize_dragging', args: { edge: 'SouthEast' } }],
    ] as const) {
      const { Stage } = await load({}, ua);
      const { container, unmount } = render(<Stage><p>content</p></Stage>);
      await settle();
      host!.calls.length = 0;
      const corner = container.querySelector('.rz.rz-se')!;
      expect(corner).toHaveAttribute('aria-hidden');
      fireEvent.mouseDown(corner, { button: 0, detail: 1, clientX: 1270, clientY: 790 });
      await settle();
      expect(host!.calls.filter((c) => c.command !== 'window_is_maximized')).toEqual([expected]);
      expect(container.querySelectorAll('.rz')).toHaveLength(8);
      unmount();
      host!.remove();
    }
  });

  it('opens the window menu on a deep region, but not inside an empty-valued region off its own element', async () => {
    const { Stage } = await load();
    render(
      <Stage>
        <header data-drag-region="deep">
          <span>deep title</span>
        </header>
        <div data-drag-region="">
          <span>inner</span>
        </div>
        <div data-drag-region="deep">
          <input aria-label="search" />
        </div>
      </Stage>,
    );
    await settle();
    host!.calls.length = 0;
    const inner = screen.getByText('inner');
    expect(fireEvent.contextMenu(inner, { clientX: 3, clientY: 4 })).toBe(true);
    expect(fireEvent.contextMenu(screen.getByLabelText('search'))).toBe(true);
    expect(fireEvent.contextMenu(screen.getByText('deep title'), { clientX: 7, clientY: 8 })).toBe(false);
    await settle();
    expect(host!.calls).toEqual([{ command: 'show_window_menu', args: { x: 7, y: 8 } }]);
  });

  it('reports the stage corner radius once, and marks focus and maximize on the stage', async () => {
    const { Stage } = await load({ window_is_maximized: true });
    const style = document.createElement('style');
    style.textContent = desktopCss;
    document.head.append(style);
    const { container } = render(<Stage><p>x</p></Stage>);
    await settle();
    style.remove();
    expect(host!.calls.filter((c) => c.command === 'set_corner_radius')).toEqual([{ command: 'set_corner_radius', args: { radius: 15 } }]);
    const stage = container.querySelector('.stage')!;
    expect(stage).toHaveAttribute('data-os', 'ubuntu');
    expect(stage).toHaveClass('is-max');
    act(() => {
      window.dispatchEvent(new Event('blur'));
    });
    expect(stage).toHaveClass('is-unfocused');
    act(() => {
      window.dispatchEvent(new Event('focus'));
    });
    expect(stage).not.toHaveClass('is-unfocused');
  });

  it('squares the stage corners while the window is maximized or fullscreen, and rounds them again after', async () => {
    const state = { max: false, full: false };
    const { Stage } = await load({ window_is_maximized: () => state.max, window_is_fullscreen: () => state.full });
    const style = document.createElement('style');
    style.textContent = desktopCss;
    document.head.append(style);
    const { container } = render(<Stage><p>x</p></Stage>);
    await settle();
    const stage = container.querySelector('.stage')!;
    const radius = () => getComputedStyle(stage).borderTopLeftRadius;
    try {
      expect(radius()).toBe('15px');
      for (const [max, full, classes, expected] of [
        [false, true, ['is-full'], '0px'],
        [true, false, ['is-max'], '0px'],
        [true, true, ['is-max', 'is-full'], '0px'],
        [false, false, [], '15px'],
      ] as const) {
        Object.assign(state, { max, full });
        act(() => host!.emit('resize'));
        await settle();
        expect([...stage.classList].filter((c) => c === 'is-max' || c === 'is-full')).toEqual(classes);
        expect(document.documentElement.classList.contains('is-full')).toBe(full);
        expect(radius()).toBe(expected);
      }
    } finally {
      style.remove();
    }
  });
});
