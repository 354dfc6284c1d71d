// "Add files, a task, a thread or a session": files from the picker, a picture from the clipboard,
// or a card of the project's tasks, threads and sessions.
import { ClipboardPaste, Files } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import { besideAnchor } from '../../messages/index.ts';
import { matchItems, sessionItems, taskItems, threadItems, type AddItem } from '../model/add-items.ts';

interface Props {
  anchor: HTMLElement;
  projectId: string | null;
  onFiles(): void;
  onPaste(): void;
  onCard(item: AddItem): void;
  onClose(): void;
}

const GROUPS: [AddItem['kind'], string][] = [
  ['task', 'A task'],
  ['thread', 'A thread'],
  ['session', 'A session'],
];

export function AddMenu({ anchor, projectId, onFiles, onPaste, onCard, onClose }: Props) {
  const [text, setText] = useState('');
  const [items, setItems] = useState<AddItem[] | null>(null);
  useEffect(() => {
    if (!projectId) return setItems([]);
    let current = true;
    const settle = <T,>(p: Promise<T>, parse: (a: T) => AddItem[]) => p.then(parse, () => [] as AddItem[]);
    void Promise.all([
      settle(api.tasks(projectId), taskItems),
      settle(api.threads(projectId), threadItems),
      settle(api.sessions(projectId), sessionItems),
    ]).then((lists) => current && setItems(lists.flat()));
    return () => {
      current = false;
    };
  }, [projectId]);
  const q = text.trim().toLowerCase();
  const fixed = [
    { label: 'Files or images', key: 'Ctrl+U', icon: Files, run: onFiles },
    { label: 'Paste an image', key: 'Ctrl+V', icon: ClipboardPaste, run: onPaste },
  ].filter((f) => !q || f.label.toLowerCase().includes(q));
  const found = useMemo(() => matchItems(items ?? [], text), [items, text]);
  const nothing = fixed.length === 0 && found.length === 0 && items !== null;
  return (
    <Popover label="Add files, a task, a thread or a session" kind="dm-add" style={besideAnchor(anchor, 320, 380)} onClose={onClose}>
      <input
        className="inp"
        autoFocus
        placeholder="Find what to add"
        aria-label="Find what to add"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== 'Enter') return;
          e.preventDefault();
          if (fixed[0]) {
            onClose();
            fixed[0].run();
          } else if (found[0]) {
            onClose();
            onCard(found[0]);
          }
        }}
      />
      <div className="dm-add-list" role="menu">
        {fixed.map((f) => (
          <button key={f.label} type="button" role="menuitem" className="dm-add-item" onClick={() => (onClose(), f.run())}>
            <f.icon size={14} aria-hidden />
            <span>{f.label}</span>
            <kbd>{f.key}</kbd>
          </button>
        ))}
        {items === null && <p className="muted dm-add-note">Looking</p>}
        {GROUPS.map(([kind, heading]) => {
          const list = found.filter((i) => i.kind === kind).slice(0, 30);
          if (!list.length) return null;
          return (
            <div key={kind} role="group" aria-label={heading}>
              <div className="dm-add-head">
                {heading}
                {kind === 'thread' && <span className="muted"> Newest first</span>}
              </div>
              {list.map((i) => (
                <button key={i.id} type="button" role="menuitem" className="dm-add-item" onClick={() => (onClose(), onCard(i))}>
                  <span className="dm-add-title">{i.title}</span>
                  <span className="muted">{i.note}</span>
                </button>
              ))}
            </div>
          );
        })}
        {nothing && <p className="muted dm-add-note">{`Nothing to add matches “${text.trim()}”`}</p>}
      </div>
    </Popover>
  );
}
