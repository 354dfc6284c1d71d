// The project switcher: non-archived projects by name or key, all projects, and the workspaces.
import { useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { Lock } from 'lucide-react';
import type { Project, Workspace } from '../api/types.ts';
import { initial } from '../format/people.ts';
import { useLayer } from '../ui/use-layer.ts';
import { navigate } from '../routes/navigate.ts';
import { routes } from '../routes/builders.ts';

export function switcherProjects(projects: readonly Project[], text: string): Project[] {
  const t = text.trim().toLowerCase();
  return projects.filter((p) => p.status !== 'archived' && (p.name.toLowerCase().includes(t) || p.key.toLowerCase().includes(t)));
}

interface SwitcherProps {
  slug: string;
  projects: readonly Project[];
  workspaces: readonly Workspace[];
  anchor: HTMLElement | null;
  onClose: () => void;
}

export function ProjectSwitcher({ slug, projects, workspaces, anchor, onClose }: SwitcherProps) {
  useLayer(true);
  const [text, setText] = useState('');
  const box = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState({ left: 64, top: 48 });
  const shown = switcherProjects(projects, text);
  const open = (address: string) => {
    onClose();
    navigate(address);
  };

  useLayoutEffect(() => {
    // Beside the rail, level with the tile.
    const r = anchor?.getBoundingClientRect();
    const rail = anchor?.closest('.rail')?.getBoundingClientRect();
    if (r) setPos({ left: Math.max(r.right, rail?.right ?? 0) + 8, top: Math.max(8, r.top) });
  }, [anchor]);

  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.stopPropagation();
      onClose();
    } else if (e.key === 'Enter' && shown[0]) open(routes.project(slug, shown[0].key));
  };

  return createPortal(
    <div className="pop-back" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={box} className="switcher" role="dialog" aria-label="Switch project" style={pos} onKeyDown={onKey}>
        <input className="inp" autoFocus placeholder="Find a project" aria-label="Find a project" value={text} onChange={(e) => setText(e.target.value)} />
        <div className="switcher-list">
          {shown.length === 0 && text.trim() !== '' && <div className="switcher-none">No project matches “{text.trim()}”</div>}
          {shown.map((p) => (
            <button key={p.id} type="button" className="switcher-item" onClick={() => open(routes.project(slug, p.key))}>
              <span className="switcher-tile" style={{ background: p.color || 'var(--acc)' }}>
                {p.personal ? <Lock size={11} aria-hidden /> : initial(p.name)}
              </span>
              <span className="switcher-name">{p.name}</span>
              {p.status === 'draft' && <span className="pill plain">draft</span>}
            </button>
          ))}
        </div>
        <div className="switcher-sep" />
        <button type="button" className="switcher-item" onClick={() => open(routes.projects(slug))}>
          <span className="switcher-name">All projects</span>
          <span className="switcher-count">{projects.filter((p) => p.status !== 'archived').length}</span>
        </button>
        {workspaces.map((w) => (
          <button key={w.id} type="button" className={`switcher-item${w.slug === slug ? ' on' : ''}`} onClick={() => open(routes.workspace(w.slug))}>
            <span className="switcher-name">{w.name}</span>
            <span className="switcher-count">{String(w.role).toLowerCase()}</span>
          </button>
        ))}
      </div>
    </div>,
    document.body,
  );
}
