// The narrow rail of places on the left.
import { useCallback, useRef, useState } from 'react';
import { Bot, House, Inbox, MessageSquare, Search, Settings, Sparkles, SquareCheckBig, Users } from 'lucide-react';
import type { Project } from '../api/types.ts';
import { avatarTint, initial } from '../format/people.ts';
import { Logo } from '../../desktop/Logo.tsx';
import { platform, shellFlag } from '../../desktop/window-controls.ts';
import { AccountMenu } from './AccountMenu.tsx';
import { useFrame } from './frame-context.ts';
import { badgeText, inboxLinkLabel, inboxTipLine, type Place } from './rail-model.ts';
import { followInAppLink } from '../routes/navigate.ts';
import { routes } from '../routes/builders.ts';
import { type ProjectTab } from '../routes/route.ts';
import { modKey } from './shortcut-keys.ts';

const PLACES: { tab: ProjectTab & Place; label: string; tip: string; Icon: typeof House }[] = [
  { tab: 'home', label: 'Home', tip: 'What waits on you, what runs', Icon: House },
  { tab: 'discuss', label: 'Discuss', tip: 'One chat for the team', Icon: MessageSquare },
  { tab: 'tasks', label: 'Tasks', tip: 'Who is on what, what is next', Icon: SquareCheckBig },
  { tab: 'sessions', label: 'Dore', tip: 'Sessions with your agents', Icon: Sparkles },
  { tab: 'bots', label: 'Bots', tip: 'Jobs that run on your agents', Icon: Bot },
  { tab: 'people', label: 'People', tip: 'Who is in this project', Icon: Users },
];

interface RailProps {
  project: Project | null;
  place: Place | null;
  dots: { discuss: boolean; people: boolean };
  onSwitcher: () => void;
}

export function Rail({ project, place, dots, onSwitcher }: RailProps) {
  const frame = useFrame();
  const slug = frame.workspace.slug;
  const mod = modKey(platform === 'macos');
  const tile = useRef<HTMLButtonElement>(null);
  const [menuAt, setMenuAt] = useState<HTMLElement | null>(null);
  const count = frame.inboxCount;
  const closeMenu = useCallback(() => setMenuAt(null), []);

  const link = (address: string, current: boolean, label: string, tip: string, content: React.ReactNode, extra?: Record<string, string>) => (
    <a
      href={address}
      className={`rail-btn${current ? ' on' : ''}`}
      aria-label={label}
      aria-current={current ? 'page' : undefined}
      data-tip={label}
      data-tip-side="right"
      data-tip-sub={tip}
      {...extra}
      onClick={(e) => followInAppLink(e, address)}
    >
      {content}
    </a>
  );

  return (
    <nav className="rail" aria-label="Places">
      <div className="rail-top">
        {shellFlag ? (
          <span className="rail-mark" aria-hidden>
            <Logo size={22} />
          </span>
        ) : (
          <a href={routes.projects(slug)} className="rail-mark" aria-label="All projects" onClick={(e) => followInAppLink(e, routes.projects(slug))}>
            <Logo size={22} />
          </a>
        )}
        <button
          ref={tile}
          type="button"
          className="rail-tile"
          style={{ background: project ? project.color || 'var(--acc)' : 'var(--acc)' }}
          aria-label={project ? project.name : 'All projects'}
          data-tip={project ? project.name : 'All projects'}
          data-tip-kbd={`${mod} P`}
          data-tip-side="right"
          onClick={onSwitcher}
        >
          {project ? initial(project.name) : <LayersGlyph />}
        </button>
        <button
          type="button"
          className="rail-btn"
          aria-label="Find or do anything"
          data-tip="Find or do anything"
          data-tip-kbd={`${mod} K`}
          data-tip-side="right"
          onClick={frame.openPalette}
        >
          <Search size={18} aria-hidden />
        </button>
        <div className="rail-sep" />
        {project &&
          PLACES.map(({ tab, label, tip, Icon }) => (
            <span key={tab} className="rail-place">
              {link(routes.project(slug, project.key, tab), place === tab, label, tip, <Icon size={18} aria-hidden />, { 'data-tip-preview': tab })}
              {((tab === 'discuss' && dots.discuss) || (tab === 'people' && dots.people)) && <i className="rail-dot" aria-label="Unread" />}
            </span>
          ))}
      </div>
      <div className="rail-bottom">
        <span className="rail-place">
          {link(routes.inbox(slug), place === 'inbox', inboxLinkLabel(count), inboxTipLine(count), <Inbox size={18} aria-hidden />)}
          {count > 0 && <b className="rail-badge">{badgeText(count)}</b>}
        </span>
        {link(routes.settings(slug, 'machines'), place === 'settings', 'Settings', 'Machines, secrets and you', <Settings size={18} aria-hidden />)}
        <button
          type="button"
          className={`rail-me av ${avatarClass(frame.me.user.display_name)}`}
          aria-label="Account"
          aria-haspopup="menu"
          onClick={(e) => setMenuAt(menuAt ? null : e.currentTarget)}
        >
          {initial(frame.me.user.display_name)}
        </button>
        {menuAt && <AccountMenu anchor={menuAt} onClose={closeMenu} />}
      </div>
    </nav>
  );
}

function avatarClass(name: string): string {
  return avatarTint(name);
}

function LayersGlyph() {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" fill="none" stroke="currentColor" strokeWidth="1.5" aria-hidden>
      <rect x="2" y="2" width="5" height="5" rx="1.2" />
      <rect x="9" y="2" width="5" height="5" rx="1.2" />
      <rect x="2" y="9" width="5" height="5" rx="1.2" />
      <rect x="9" y="9" width="5" height="5" rx="1.2" />
    </svg>
  );
}
