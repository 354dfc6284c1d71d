// A view's toolbar and body. Places whose screens come later show only their title here.
import type { ReactNode } from 'react';
import { MacDots } from '../../desktop/TitleBar.tsx';
import { WindowButtons } from '../../desktop/WindowButtons.tsx';
import { useButtonLayout } from '../../desktop/use-button-layout.ts';
import { platform, shellFlag } from '../../desktop/window-controls.ts';

export function Toolbar({ title, lead, children }: { title: string; lead?: ReactNode; children?: ReactNode }) {
  const layout = useButtonLayout();
  const left = platform === 'linux' ? layout.left : [];
  return (
    <header className="toolbar" data-drag-region="deep">
      {left.length > 0 && <WindowButtons buttons={left} />}
      {shellFlag && platform === 'macos' && <MacDots />}
      {lead}
      <h1 className="toolbar-title">{title}</h1>
      <div className="toolbar-end">{children}</div>
    </header>
  );
}

export function PlaceView({ title, lead, tools, children }: { title: string; lead?: ReactNode; tools?: ReactNode; children?: ReactNode }) {
  return (
    <section className="view" aria-label={title}>
      <Toolbar title={title} lead={lead}>
        {tools}
      </Toolbar>
      <div className="view-body">
        {children ?? (
          <div className="place-blank">
            <h2 className="place-title">{title}</h2>
          </div>
        )}
      </div>
    </section>
  );
}

/** A quiet full-area state: "Loading", "Opening your workspace", a failure (with what to do). */
export function FrameState({ title, detail, tone, children }: { title: string; detail?: string; tone?: 'fail'; children?: ReactNode }) {
  return (
    <div className={`frame-state${tone ? ' ' + tone : ''}`} role={tone ? 'alert' : 'status'}>
      <div className="frame-state-title">{title}</div>
      {detail && <div className="frame-state-detail">{detail}</div>}
      {children}
    </div>
  );
}
