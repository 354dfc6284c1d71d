// The project switcher: non-archived projects by name or key with what waits or runs, all projects,
// the workspaces (Ctrl or Cmd with 1 to 9), and the ways to start something new.
import { useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { LayoutGrid, Plus, UserPlus } from 'lucide-react';
import '../../assets/styles/workspaces.css';
import type { SwitcherProps } from '../../core/frame/place-registry.ts';
import { signal } from '../../core/prefs/signals.ts';
import { routes } from '../../core/routes/builders.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { useLayer } from '../../core/ui/use-layer.ts';
import { useProjectSummaries } from '../shared/use-project-summaries.ts';
import { NewWorkspaceDialog } from './NewWorkspaceDialog.tsx';
import { ProjectTile } from './ProjectCard.tsx';
import { allProjectsCount, noMatch, switcherPill, switcherProjects, workspaceNote } from './switcher-rules.ts';

const mac = typeof navigator !== 'undefined' && /Mac/.test(navigator.platform);

export function ProjectSwitcher(props: SwitcherProps) {
  const [newWorkspace, setNewWorkspace] = useState(false);
  if (newWorkspace) return <NewWorkspaceDialog onClose={props.onClose} />;
  return <SwitcherList {...props} onNewWorkspace={() => setNewWorkspace(true)} />;
}

function SwitcherList({ workspace, projects, workspaces, anchor, onClose, onNewWorkspace }: SwitcherProps & { onNewWorkspace: () => void }) {
  useLayer(true);
  const [text, setText] = useState('');
  const box = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState({ left: 64, top: 48 });
  const summaries = useProjectSummaries(workspace.id, projects, null);
  const shown = switcherProjects(projects, text);
  const slug = workspace.slug;
  const guest = workspace.role !== 'admin' && workspace.role !== 'member';
  const admin = workspace.role === 'admin';
  const open = (address: string) => {
    onClose();
    navigate(address);
  };

  useLayoutEffect(() => {
    // Beside the rail, level with the tile.
    const r = anchor?.getBoundingClientRect();
    const rail = anchor?.closest('.rail')?.getBoundingClientRect();
    if (r) setPos({ left: Math.max(r.right, rail?.right ?? 0) + 8, top: Math.max(8, Math.min(r.top, window.innerHeight - 420)) });
  }, [anchor]);

  const move = (delta: number) => {
    const items = Array.from(box.current?.querySelectorAll<HTMLElement>('input, .switcher-item') ?? []);
    const at = items.indexOf(document.activeElement as HTMLElement);
    items[(at + delta + items.length) % items.length]?.focus();
  };

  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.stopPropagation();
      onClose();
    } else if (e.key === 'Enter' && e.target instanceof HTMLInputElement) {
      if (shown[0]) open(routes.project(slug, shown[0].key));
    } else if ((mac ? e.metaKey : e.ctrlKey) && /^[1-9]$/.test(e.key)) {
      e.preventDefault();
      e.stopPropagation();
      const w = workspaces[Number(e.key) - 1];
      if (w) open(routes.workspace(w.slug));
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      move(e.key === 'ArrowDown' ? 1 : -1);
    }
  };

  const mod = mac ? '⌘' : 'Ctrl ';
  return createPortal(
    <div className="pop-back" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={box} className="switcher" role="dialog" aria-label="Switch project" style={pos} onKeyDown={onKey}>
        <input className="inp" autoFocus placeholder="Find a project" aria-label="Find a project" value={text} onChange={(e) => setText(e.target.value)} />
        <div className="switcher-list">
          {shown.length === 0 && text.trim() !== '' && <div className="switcher-none">{noMatch(text)}</div>}
          {shown.map((p) => {
            const pill = switcherPill(p, summaries.byProject?.get(p.id));
            return (
              <button key={p.id} type="button" className="switcher-item" onClick={() => open(routes.project(slug, p.key))}>
                <ProjectTile project={p} size="sm" />
                <span className="switcher-name">{p.name}</span>
                {pill && (
                  <span className={`pill ${pill.tone === 'wait' ? 'warn' : pill.tone}`} data-tip={pill.tip} aria-label={pill.tip}>
                    {pill.text}
                  </span>
                )}
              </button>
            );
          })}
        </div>
        <div className="switcher-sep" />
        <button type="button" className="switcher-item" onClick={() => open(routes.projects(slug))}>
          <LayoutGrid size={14} aria-hidden className="switcher-icon" />
          <span className="switcher-name">All projects</span>
          <span className="switcher-count">{allProjectsCount(projects)}</span>
        </button>
        <div className="switcher-sep" />
        <div className="switcher-head">Workspaces</div>
        {workspaces.map((w, i) => (
          <button key={w.id} type="button" className={`switcher-item${w.slug === slug ? ' on' : ''}`} onClick={() => open(routes.workspace(w.slug))}>
            <span className="switcher-ws" aria-hidden>
              {w.name.charAt(0).toUpperCase()}
            </span>
            <span className="switcher-name">{w.name}</span>
            <span className="switcher-count">{workspaceNote(w)}</span>
            {i < 9 && <kbd className="switcher-kbd">{`${mod}${i + 1}`}</kbd>}
          </button>
        ))}
        <div className="switcher-sep" />
        {!guest && (
          <button type="button" className="switcher-item" onClick={() => open(routes.projects(slug) + '?new=1')}>
            <Plus size={14} aria-hidden className="switcher-icon" />
            <span className="switcher-name">New project</span>
          </button>
        )}
        {admin && (
          <button
            type="button"
            className="switcher-item"
            onClick={() => {
              onClose();
              signal('invite');
            }}
          >
            <UserPlus size={14} aria-hidden className="switcher-icon" />
            <span className="switcher-name">Invite people</span>
          </button>
        )}
        <button type="button" className="switcher-item" onClick={onNewWorkspace}>
          <Plus size={14} aria-hidden className="switcher-icon" />
          <span className="switcher-name">New workspace</span>
        </button>
      </div>
    </div>,
    document.body,
  );
}
