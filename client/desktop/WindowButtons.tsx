// A group of drawn window buttons; follows the maximized state while shown.
import { useEffect, useState, type KeyboardEvent } from 'react';
import type { WindowButton } from './layout.ts';
import { WindowIcon } from './window-icons.tsx';
import { platform, windowControls } from './window-controls.ts';

const NAMES: Record<WindowButton, string> = { minimize: 'Minimise', maximize: 'Maximise', close: 'Close' };

function run(button: WindowButton): void {
  if (button === 'minimize') windowControls.minimize();
  else if (button === 'maximize') windowControls.toggleMaximize();
  else windowControls.close();
}

export function WindowButtons({ buttons, className }: { buttons: readonly WindowButton[]; className?: string }) {
  const [max, setMax] = useState(false);
  useEffect(() => windowControls.watchMaximized(setMax), []);
  if (buttons.length === 0) return null;
  const windows = platform === 'windows';
  return (
    <div
      role="group"
      aria-label="Window buttons"
      data-drag-region="false"
      className={[windows ? 'wc-win' : 'wc-gnome', className].filter(Boolean).join(' ')}
    >
      {buttons.map((button, i) => (
        <WindowButtonView key={`${button}-${i}`} button={button} name={button === 'maximize' && max ? 'Restore' : NAMES[button]} windows={windows} />
      ))}
    </div>
  );
}

function WindowButtonView({ button, name, windows }: { button: WindowButton; name: string; windows: boolean }) {
  const [hover, setHover] = useState(false);
  const [press, setPress] = useState(false);
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      run(button);
    }
  };
  const classes = ['wb', `wb-${button}`, button === 'close' ? 'x' : '', hover ? 'is-hover' : '', press ? 'is-press' : ''];
  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={name}
      className={classes.filter(Boolean).join(' ')}
      onPointerEnter={() => setHover(true)}
      onPointerLeave={() => {
        setHover(false);
        setPress(false);
      }}
      onPointerDown={(event) => {
        if (event.button === 0) setPress(true);
      }}
      onPointerUp={() => setPress(false)}
      onClick={() => run(button)}
      onKeyDown={onKey}
    >
      <WindowIcon button={button} windows={windows} />
    </div>
  );
}
