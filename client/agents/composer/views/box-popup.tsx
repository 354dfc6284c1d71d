// The popups of the box: "@" for files, folders and tasks, "/" for the agent's commands. The box
// keeps the keys: arrows move, Enter or Tab picks, Escape closes and the popup does not come back
// for the same "@".
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { FileText, Folder, ListTodo, SquareSlash } from 'lucide-react';
import { atWord, commandBoxText, filterCommands, removeAtWord, slashQuery, type ComposerAttachment } from '../rules/index.ts';

export interface PopupRow {
  key: string;
  icon: 'file' | 'folder' | 'task' | 'command';
  label: string;
  detail?: string;
  pick: () => void;
}

export interface PopupSection {
  heading: string;
  rows: PopupRow[];
  /** Shown when there are no rows: "Looking", "Nothing matches." or a failure. */
  note?: string;
}

const ICONS = { file: FileText, folder: Folder, task: ListTodo, command: SquareSlash };

export interface FilesAnswer {
  files: string[];
  folders: string[];
}

interface Options {
  text: string;
  caret: number;
  setText: (text: string) => void;
  attach: (a: ComposerAttachment) => void;
  /** Lists files and folders for the "@" word; null when files cannot be listed here. */
  listFiles: ((query: string) => Promise<FilesAnswer>) | null;
  filesHeading: string;
  fileLimit: number;
  folderLimit: number;
  pause: number;
  failedText: string;
  tasks: { key: string; title: string; text: string }[];
  commands: { name: string; description: string }[];
  commandsHeading: string;
}

export function useBoxPopup(o: Options) {
  const [files, setFiles] = useState<{ query: string; answer: FilesAnswer | null; error: string | null } | null>(null);
  const [closedAt, setClosedAt] = useState<number | null>(null);
  const [active, setActive] = useState(0);
  const at = atWord(o.text, o.caret);
  const slash = slashQuery(o.text);
  const atOpen = at !== null && at.start !== closedAt;
  const list = useRef(o.listFiles);
  list.current = o.listFiles;

  useEffect(() => {
    if (!atOpen || !at || !list.current) return;
    let live = true;
    const query = at.query;
    setFiles((f) => (f && f.query === query ? f : { query, answer: null, error: null }));
    const timer = setTimeout(() => {
      list.current?.(query).then(
        (answer) => live && setFiles({ query, answer, error: null }),
        (e: unknown) => live && setFiles({ query, answer: null, error: e instanceof Error && e.message ? e.message : o.failedText }),
      );
    }, o.pause);
    return () => {
      live = false;
      clearTimeout(timer);
    };
    // Listing follows the "@" word only.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [atOpen, at?.query]);

  const sections: PopupSection[] = [];
  if (atOpen && at) {
    const pickPath = (path: string, folder: boolean) => () => {
      o.attach({ kind: 'path', path, folder });
      o.setText(removeAtWord(o.text, at));
    };
    if (o.listFiles) {
      const answer = files?.query === at.query ? files : null;
      const rows: PopupRow[] = answer?.answer
        ? [
            ...answer.answer.files.slice(0, o.fileLimit).map((p) => ({ key: `f:${p}`, icon: 'file' as const, label: p, pick: pickPath(p, false) })),
            ...answer.answer.folders.slice(0, o.folderLimit).map((p) => ({ key: `d:${p}`, icon: 'folder' as const, label: `${p}/`, pick: pickPath(p, true) })),
          ]
        : [];
      sections.push({ heading: o.filesHeading, rows, note: answer?.error ?? (answer?.answer ? 'Nothing matches.' : 'Looking') });
    }
    const q = at.query.toLowerCase();
    const tasks = o.tasks.filter((t) => t.key.toLowerCase().includes(q) || t.title.toLowerCase().includes(q)).slice(0, 5);
    if (tasks.length > 0) {
      sections.push({
        heading: 'Tasks',
        rows: tasks.map((t) => ({
          key: `t:${t.key}`,
          icon: 'task' as const,
          label: t.key,
          detail: t.title,
          pick: () => {
            o.attach({ kind: 'task', key: t.key, title: t.title, text: t.text });
            o.setText(removeAtWord(o.text, at));
          },
        })),
      });
    }
  } else if (slash !== null && o.commands.length > 0) {
    sections.push({
      heading: o.commandsHeading,
      rows: filterCommands(o.commands, slash).map((c) => ({ key: `c:${c.name}`, icon: 'command' as const, label: `/${c.name}`, detail: c.description, pick: () => o.setText(commandBoxText(c.name)) })),
      note: 'Nothing matches.',
    });
  }
  const rows = sections.flatMap((s) => s.rows);
  const open = sections.length > 0;
  const current = rows.length > 0 ? Math.min(active, rows.length - 1) : -1;

  /** Handles the key when the popup takes it; answers whether it did. */
  const onKey = (e: KeyboardEvent<HTMLTextAreaElement>): boolean => {
    if (!open) return false;
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      if (at) setClosedAt(at.start);
      else o.setText(`${o.text} `);
      return true;
    }
    if (rows.length === 0) return false;
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      setActive((current + (e.key === 'ArrowDown' ? 1 : rows.length - 1)) % rows.length);
      return true;
    }
    if ((e.key === 'Enter' && !e.shiftKey) || e.key === 'Tab') {
      e.preventDefault();
      rows[current].pick();
      setActive(0);
      return true;
    }
    return false;
  };

  const view = open ? (
    <div className="box-pop" role="listbox" aria-label="Suggestions">
      {sections.map((s) => (
        <div key={s.heading} className="box-pop-sec">
          <div className="menu-head">{s.heading}</div>
          {s.rows.length === 0 && s.note && <div className="box-pop-note">{s.note}</div>}
          {s.rows.map((row) => {
            const Icon = ICONS[row.icon];
            const index = rows.indexOf(row);
            return (
              <div
                key={row.key}
                role="option"
                aria-selected={index === current}
                className={`box-pop-row${index === current ? ' on' : ''}`}
                onMouseDown={(e) => {
                  e.preventDefault();
                  row.pick();
                }}
                onMouseEnter={() => setActive(index)}
              >
                <Icon size={13} aria-hidden />
                <span className="box-pop-label">{row.label}</span>
                {row.detail && <span className="box-pop-detail">{row.detail}</span>}
              </div>
            );
          })}
        </div>
      ))}
    </div>
  ) : null;

  return { onKey, view };
}
