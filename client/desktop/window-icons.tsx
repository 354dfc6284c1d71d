// Line icons for the window buttons: 10 px in the Windows manner, 16 px in the GNOME manner.
import type { WindowButton } from './layout.ts';

export function WindowIcon({ button, windows }: { button: WindowButton; windows: boolean }) {
  return windows ? <WinIcon button={button} /> : <GnomeIcon button={button} />;
}

function WinIcon({ button }: { button: WindowButton }) {
  const common = { width: 10, height: 10, viewBox: '0 0 10 10', fill: 'none', stroke: 'currentColor', strokeWidth: 1, 'aria-hidden': true } as const;
  if (button === 'minimize') return <svg {...common}><path d="M0 5.5h10" /></svg>;
  if (button === 'close') return <svg {...common}><path d="M0.5 0.5l9 9M9.5 0.5l-9 9" /></svg>;
  return (
    <>
      <svg {...common} className="ic-max"><rect x="0.5" y="0.5" width="9" height="9" /></svg>
      <svg {...common} className="ic-restore"><rect x="0.5" y="2.5" width="7" height="7" /><path d="M2.5 2.5v-2h7v7h-2" /></svg>
    </>
  );
}

function GnomeIcon({ button }: { button: WindowButton }) {
  const common = { width: 16, height: 16, viewBox: '0 0 16 16', fill: 'none', stroke: 'currentColor', strokeWidth: 1.5, strokeLinecap: 'round', 'aria-hidden': true } as const;
  if (button === 'minimize') return <svg {...common}><path d="M4.5 11.5h7" /></svg>;
  if (button === 'close') return <svg {...common}><path d="M5 5l6 6M11 5l-6 6" /></svg>;
  return (
    <>
      <svg {...common} className="ic-max"><rect x="4.5" y="4.5" width="7" height="7" rx="1" /></svg>
      <svg {...common} className="ic-restore"><rect x="4" y="6" width="6" height="6" rx="1" /><path d="M6.5 4h4.5a1 1 0 0 1 1 1v4.5" /></svg>
    </>
  );
}
