// The find palette: server finds, local projects and people, and commands.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { createPortal } from 'react-dom';
import { Search } from 'lucide-react';
import { api } from '../api/catalogue.ts';
import type { FindResult } from '../api/types.ts';
import { ServerError } from '../http/request.ts';
import { signal } from '../prefs/signals.ts';
import { useLayer } from '../ui/use-layer.ts';
import { platform, shellFlag } from '../../desktop/window-controls.ts';
import { modKey } from './shortcut-keys.ts';
import { goTo, newProject, newSession, newTask, openSettings, searchDiscuss, type CommandPlace } from './commands.ts';
import { useLook } from './look.ts';
import { filterText, findDelay, moveSelection, paletteItems, type PaletteContext, type PaletteItem } from './palette-items.ts';
import { navigate } from '../routes/navigate.ts';
import { routes } from '../routes/builders.ts';

interface PaletteProps {
  workspaceId: string;
  workspaceName: string;
  context: Omit<PaletteContext, 'shownLook'>;
  onTogglePanel: () => void;
  onClose: () => void;
}

type Found = { text: string; result: FindResult } | null;

export function Palette({ workspaceId, workspaceName, context, onTogglePanel, onClose }: PaletteProps) {
  useLayer(true);
  const look = useLook();
  const [query, setQuery] = useState('');
  const [found, setFound] = useState<Found>(null);
  const [error, setError] = useState<string | null>(null);
  const [selected, setSelected] = useState(0);
  const list = useRef<HTMLDivElement>(null);
  const latest = useRef('');
  const text = filterText(query);

  useEffect(() => {
    latest.current = text;
    if (text === '') {
      setFound(null);
      setError(null);
      return;
    }
    const timer = setTimeout(() => {
      api.find(workspaceId, text).then(
        (result) => {
          if (latest.current !== text) return;
          setError(null);
          setFound({ text, result });
        },
        (failure: unknown) => {
          if (latest.current !== text) return;
          setError(failure instanceof ServerError && failure.message ? failure.message : 'Could not search this workspace.');
        },
      );
    }, findDelay(found !== null));
    return () => clearTimeout(timer);
    // Only a new query starts a request; the shown results only choose the pause.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [text, workspaceId]);

  const result = found && text !== '' ? found.result : null;
  const items = useMemo(() => paletteItems(query, result, { ...context, shownLook: look.shown }), [query, result, context, look.shown]);
  useEffect(() => setSelected(0), [items.length, query]);
  useEffect(() => {
    list.current?.querySelector('[aria-selected="true"]')?.scrollIntoView?.({ block: 'nearest' });
  }, [selected]);

  const foundCount = items.filter((i) => i.command === undefined).length;
  const at: CommandPlace = { slug: context.slug, projectKey: context.projectKey };

  const run = (item: PaletteItem, beside: boolean) => {
    if (item.address) {
      if (beside && !shellFlag) window.open(item.address, '_blank', 'noopener');
      else navigate(item.address);
      onClose();
      return;
    }
    onClose();
    switch (item.command) {
      case 'new-task': return newTask(at);
      case 'new-session': return newSession(at);
      case 'new-project': return newProject(at);
      case 'inbox': case 'discuss': case 'tasks': case 'history': return goTo(item.command, at);
      case 'all-projects': return navigate(routes.projects(context.slug));
      case 'invite': return signal('invite');
      case 'look': return look.setLook(look.shown === 'dusk' ? 'frost' : 'dusk');
      case 'settings': return openSettings(at);
      case 'panel': return onTogglePanel();
      case 'new-task-titled': return newTask(at, { title: query.trim() });
      case 'search-discuss': return searchDiscuss(at, query.trim());
    }
  };

  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      setSelected((s) => moveSelection(s, e.key === 'ArrowDown' ? 1 : -1, items.length));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      const item = items[selected];
      if (item) run(item, e.ctrlKey || e.metaKey);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      onClose();
    }
  };

  const looking = text !== '' && found === null && error === null;
  const nothing = text !== '' && found !== null && foundCount === 0;
  let lastGroup = '';

  return createPortal(
    <div className="pal-back" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="pal" role="dialog" aria-modal="true" aria-label="Find or do anything" onKeyDown={onKey}>
        <div className="pal-head">
          <Search size={16} aria-hidden />
          <input
            className="pal-input"
            autoFocus
            role="combobox"
            aria-expanded="true"
            aria-controls="pal-list"
            aria-activedescendant={items[selected] ? `pal-${selected}` : undefined}
            aria-label="Find or do anything"
            placeholder="Find or do anything"
            value={query}
            onChange={(e) => setQuery(e.target.value)}
          />
        </div>
        <div className="pal-list" id="pal-list" role="listbox" aria-label="Results" ref={list}>
          {looking && <div className="pal-note">Looking</div>}
          {error && <div className="pal-note err">{error}</div>}
          {nothing && (
            <div className="pal-empty">
              <div className="pal-empty-title">Nothing matches “{query.trim()}”</div>
              <div className="pal-empty-text">
                The palette finds projects, people, sessions, tasks, bots and Canvas references by name. Messages, reports, decisions and memory are not searched here.
              </div>
            </div>
          )}
          {items.map((item, i) => {
            const heading = item.group !== lastGroup ? item.group : null;
            lastGroup = item.group;
            return (
              <div key={item.id} role="presentation">
                {heading && <div className="pal-group" role="presentation">{heading}</div>}
                <div
                  id={`pal-${i}`}
                  role="option"
                  aria-selected={i === selected}
                  className={`pal-item${i === selected ? ' on' : ''}`}
                  onMouseMove={() => i !== selected && setSelected(i)}
                  onMouseDown={(e) => e.preventDefault()}
                  onClick={(e: MouseEvent) => run(item, e.ctrlKey || e.metaKey)}
                >
                  <span className="pal-label">{marked(item)}</span>
                  {item.note && <span className="pal-note-in">{item.note}</span>}
                  {item.kbd && <kbd className="pal-kbd">{item.kbd}</kbd>}
                </div>
              </div>
            );
          })}
        </div>
        <div className="pal-foot">
          <span><kbd>↑</kbd><kbd>↓</kbd> move</span>
          <span><kbd>↵</kbd> {text !== '' ? 'open' : 'run'}</span>
          {!shellFlag && text !== '' && <span><kbd>{modKey(platform === 'macos')} ↵</kbd> open beside</span>}
          <span className="pal-foot-where">
            {text === '' ? 'Type to find tasks, sessions, bots, people and projects' : foundCount > 0 ? `Finds across ${workspaceName}` : 'Nothing found by name'}
          </span>
        </div>
      </div>
    </div>,
    document.body,
  );
}

function marked(item: PaletteItem) {
  if (!item.mark) return item.label;
  const [a, b] = item.mark;
  return (
    <>
      {item.label.slice(0, a)}
      <mark>{item.label.slice(a, b)}</mark>
      {item.label.slice(b)}
    </>
  );
}
