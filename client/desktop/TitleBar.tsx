// The full-page title bar for pages without the normal frame (sign-in, first run).
import type { ReactNode } from 'react';
import { DEFAULT_LAYOUT } from './layout.ts';
import { Logo } from './Logo.tsx';
import { WindowButtons } from './WindowButtons.tsx';
import { useButtonLayout } from './use-button-layout.ts';
import { platform, shellFlag, windowControls } from './window-controls.ts';

export function TitleBar({ children }: { children?: ReactNode }) {
  const layout = useButtonLayout();
  if (!shellFlag) return <div className="tbar">{children}</div>;
  const left = platform === 'linux' ? layout.left : [];
  return (
    <div className="tbar" data-drag-region="deep">
      {left.length > 0 ? (
        <WindowButtons buttons={left} />
      ) : (
        <span className="tbar-id">
          {windowControls.systemButtons && <MacDots />}
          <Logo size={16} />
          <span className="tbar-name">Dovrel Dore</span>
        </span>
      )}
      {children}
      {platform !== 'macos' && <WindowButtons buttons={platform === 'windows' ? DEFAULT_LAYOUT.right : layout.right} className="wc" />}
    </div>
  );
}

export function MacDots() {
  return (
    <span className="mac-dots" aria-hidden>
      <i />
      <i />
      <i />
    </span>
  );
}
