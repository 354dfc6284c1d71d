// The description: Markdown written as text, with a preview. "/" at the start of a paragraph opens
// Blocks, "@" opens the people; pictures pasted or dropped go up at once and land at the caret.
import { forwardRef, useImperativeHandle, useLayoutEffect, useRef, useState, type ClipboardEvent, type KeyboardEvent } from 'react';
import { Sparkles } from 'lucide-react';
import type { Person } from '../../../core/api/types.ts';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import { BlocksList, type ListItem } from './BlocksList.tsx';
import { BLOCK_TEXT, blockEntries, mentionMatches, replaceRange, taskMatches, triggerAt, type BlockId } from './editor.ts';
import { PictureStrip } from './PictureStrip.tsx';
import { picturesIn, removePicture, setPictureWidth } from './pictures.ts';
import { DESCRIPTION_LIMIT, type KnownTask } from './rules.ts';

export interface EditorHandle {
  focus(): void;
  caret(): number;
  /** Puts the text in and the caret where asked; opens the list a "/" or "@" there calls for. */
  set(text: string, caret: number, lookForTrigger?: boolean): void;
  width(): number;
}

interface Props {
  projectId: string;
  projectKey: string;
  value: string;
  placeholder: string;
  people: readonly Person[];
  tasks: readonly KnownTask[];
  agentReady: boolean;
  onChange(text: string): void;
  /** Files pasted in; pictures go in at the caret. */
  onFiles(files: File[], caret: number): void;
  onBlock(id: 'picture' | 'reference', caret: number): void;
  onAgent(aim: 'checklist' | 'improve', range: { start: number; end: number; text: string }): void;
}

type Popup = { mode: 'blocks' | 'mention'; start: number; word: string } | { mode: 'task'; start: number; word: string } | null;

export const DescriptionEditor = forwardRef<EditorHandle, Props>(function DescriptionEditor(
  { projectId, projectKey, value, placeholder, people, tasks, agentReady, onChange, onFiles, onBlock, onAgent },
  ref,
) {
  const box = useRef<HTMLTextAreaElement>(null);
  const [tab, setTab] = useState<'write' | 'preview'>('write');
  const [popup, setPopup] = useState<Popup>(null);
  const [active, setActive] = useState(0);
  const [picked, setPicked] = useState<{ start: number; end: number } | null>(null);
  const [width, setWidth] = useState(600);
  const pendingCaret = useRef<number | null>(null);

  useLayoutEffect(() => {
    const el = box.current;
    if (el && pendingCaret.current !== null) {
      el.setSelectionRange(pendingCaret.current, pendingCaret.current);
      pendingCaret.current = null;
    }
    if (el && el.clientWidth > 0) setWidth(el.clientWidth - 20);
  });

  const set = (text: string, caret: number, lookForTrigger = false) => {
    pendingCaret.current = caret;
    onChange(text.slice(0, DESCRIPTION_LIMIT));
    setTab('write');
    requestAnimationFrame(() => box.current?.focus());
    if (lookForTrigger) {
      const t = triggerAt(text, caret);
      setPopup(t ? { mode: t.kind, start: t.start, word: t.word } : null);
      setActive(0);
    }
  };
  useImperativeHandle(ref, () => ({
    focus: () => {
      setTab('write');
      requestAnimationFrame(() => box.current?.focus());
    },
    caret: () => box.current?.selectionStart ?? value.length,
    set,
    width: () => width,
  }));

  const items: ListItem[] = !popup
    ? []
    : popup.mode === 'blocks'
      ? blockEntries(popup.word, agentReady, projectKey).map((entry) => ({ kind: 'block', entry }))
      : popup.mode === 'mention'
        ? mentionMatches(people, popup.word).map((p) => ({ kind: 'person', id: p.id, name: p.display_name }))
        : taskMatches(tasks, popup.word).map((t) => ({ kind: 'task', key: t.key, title: t.title }));

  const readTrigger = (text: string, caret: number) => {
    if (popup?.mode === 'task') {
      const typed = text.slice(popup.start, caret);
      if (caret >= popup.start && !/\s/.test(typed)) {
        setPopup({ ...popup, word: typed });
        return;
      }
    }
    const t = triggerAt(text, caret);
    setPopup(t ? { mode: t.kind, start: t.start, word: t.word } : null);
    setActive(0);
  };

  const choose = (item: ListItem) => {
    if (!popup) return;
    const el = box.current;
    const caret = el?.selectionStart ?? value.length;
    setPopup(null);
    if (item.kind === 'person') return set(...spread(replaceRange(value, popup.start, caret, `@${item.name} `)));
    if (item.kind === 'task') return set(...spread(replaceRange(value, popup.start, caret, `${item.key} `)));
    const id: BlockId = item.entry.id;
    const written = BLOCK_TEXT[id];
    if (written) {
      const next = replaceRange(value, popup.start, caret, written.text, written.caret);
      set(next.text, next.caret);
      if (id === 'mention') setPopup({ mode: 'mention', start: popup.start, word: '' });
      return;
    }
    const cleared = replaceRange(value, popup.start, caret, '');
    if (id === 'task') {
      const next = replaceRange(value, popup.start, caret, `${projectKey}-`);
      set(next.text, next.caret);
      setPopup({ mode: 'task', start: popup.start, word: `${projectKey}-` });
      return;
    }
    set(cleared.text, cleared.caret);
    if (id === 'picture' || id === 'reference') onBlock(id, cleared.caret);
    else if (id === 'checklist-agent') onAgent('checklist', { start: cleared.caret, end: cleared.caret, text: '' });
  };

  const keys = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (!popup) return;
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      setPopup(null);
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      if (items.length === 0) return;
      e.preventDefault();
      setActive((a) => (a + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length);
    } else if ((e.key === 'Enter' || e.key === 'Tab') && !e.ctrlKey && !e.metaKey && items.length > 0) {
      e.preventDefault();
      e.stopPropagation();
      choose(items[Math.min(active, items.length - 1)]);
    }
  };

  const paste = (e: ClipboardEvent<HTMLTextAreaElement>) => {
    const files = Array.from(e.clipboardData.files);
    if (files.length === 0) return;
    e.preventDefault();
    onFiles(files, box.current?.selectionStart ?? value.length);
  };

  const pictures = picturesIn(value);
  const selection = picked && picked.end > picked.start ? picked : null;

  return (
    <div className="tn-editor">
      <div className="tn-tabs" role="tablist" aria-label="Description">
        <button type="button" role="tab" aria-selected={tab === 'write'} className={tab === 'write' ? 'on' : ''} onClick={() => setTab('write')}>
          Write
        </button>
        <button type="button" role="tab" aria-selected={tab === 'preview'} className={tab === 'preview' ? 'on' : ''} onClick={() => setTab('preview')}>
          Preview
        </button>
        {agentReady && selection && tab === 'write' && (
          <button
            type="button"
            className="btn sm ghost tn-ask"
            onMouseDown={(e) => e.preventDefault()}
            onClick={() => onAgent('improve', { ...selection, text: value.slice(selection.start, selection.end) })}
          >
            <Sparkles size={13} aria-hidden /> Ask your agent
          </button>
        )}
      </div>
      <div className="tn-write" hidden={tab !== 'write'}>
        <textarea
          ref={box}
          className="tn-text"
          aria-label="Description"
          placeholder={placeholder}
          value={value}
          maxLength={DESCRIPTION_LIMIT}
          onChange={(e) => {
            onChange(e.target.value);
            readTrigger(e.target.value, e.target.selectionStart);
          }}
          onSelect={(e) => {
            const el = e.currentTarget;
            setPicked({ start: el.selectionStart, end: el.selectionEnd });
          }}
          onBlur={() => setPopup(null)}
          onKeyDown={keys}
          onPaste={paste}
        />
        {popup && (
          <BlocksList
            label={popup.mode === 'blocks' ? 'Blocks' : popup.mode === 'mention' ? 'Mention someone' : 'Link a task'}
            items={items}
            active={Math.min(active, Math.max(0, items.length - 1))}
            onChoose={choose}
            onHover={setActive}
            empty={popup.mode === 'task' ? 'No task has that key' : popup.mode === 'mention' ? 'Nobody by that name' : 'No block by that name'}
          />
        )}
      </div>
      {tab === 'preview' && (
        <div className="tn-preview" role="tabpanel" aria-label="Preview">
          {value.trim() ? <Markdown text={value} projectId={projectId} /> : <p className="tn-quiet">Nothing to preview yet.</p>}
        </div>
      )}
      <PictureStrip
        projectId={projectId}
        pictures={pictures}
        editorWidth={width}
        onWidth={(id, w) => onChange(setPictureWidth(value, id, w))}
        onDelete={(id) => onChange(removePicture(value, id))}
      />
    </div>
  );
});

function spread(r: { text: string; caret: number }): [string, number] {
  return [r.text, r.caret];
}
