// Pieces both boxes share: reading files into attachments, the chips of what is attached, a
// text area that grows with its text up to a height, and the hidden file picker.
import { useLayoutEffect, useRef, type RefObject, type TextareaHTMLAttributes } from 'react';
import { FileText, Folder, Image, ListTodo, MessagesSquare, Link, X } from 'lucide-react';
import { readAttachment, type ComposerAttachment, type ReadResult } from '../rules/index.ts';

export const BOX_MAX_CHARS = 32000;

export function readFiles(files: readonly File[], pasted = false): Promise<ReadResult[]> {
  return Promise.all(
    files.map(
      (file) =>
        new Promise<ReadResult>((resolve) => {
          const reader = new FileReader();
          reader.onload = () => resolve({ ok: true, attachment: readAttachment(String(reader.result), { name: file.name, type: file.type }, pasted) });
          reader.onerror = () => resolve({ ok: false, name: file.name });
          reader.readAsDataURL(file);
        }),
    ),
  );
}

export function attachmentName(a: ComposerAttachment): string {
  switch (a.kind) {
    case 'image':
    case 'file':
      return a.name;
    case 'path':
      return a.path;
    case 'reference':
      return a.title;
    case 'task':
      return `${a.key} ${a.title}`;
    case 'thread':
      return a.title;
  }
}

const ICONS = { image: Image, file: FileText, path: Folder, reference: Link, task: ListTodo, thread: MessagesSquare };

export function AttachedChips({ list, onRemove }: { list: readonly ComposerAttachment[]; onRemove: (index: number) => void }) {
  if (list.length === 0) return null;
  return (
    <div className="chips box-chips">
      {list.map((a, i) => {
        const Icon = ICONS[a.kind];
        const name = attachmentName(a);
        return (
          <span key={i} className="chip">
            {a.kind === 'image' ? <img src={a.url} alt="" className="chip-thumb" /> : <Icon size={12} aria-hidden />}
            {name}
            <button type="button" className="chip-x" aria-label={`Remove ${name}`} onClick={() => onRemove(i)}>
              <X size={11} aria-hidden />
            </button>
          </span>
        );
      })}
    </div>
  );
}

// Where the engine sizes a text area to its text, no script measures it: a measure in the middle
// of a key lays out the whole page, the busy conversation beside the box included.
const SIZES_ITSELF = typeof CSS !== 'undefined' && typeof CSS.supports === 'function' && CSS.supports('field-sizing', 'content');

/** A text area from 44 px up to `max` px, as tall as its text. */
export function GrowingBox({ max, value, inputRef, className, style, ...rest }: TextareaHTMLAttributes<HTMLTextAreaElement> & { max: number; value: string; inputRef?: RefObject<HTMLTextAreaElement | null> }) {
  const own = useRef<HTMLTextAreaElement>(null);
  const ref = inputRef ?? own;
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el || SIZES_ITSELF) return;
    el.style.height = '44px';
    el.style.height = `${Math.min(max, Math.max(44, el.scrollHeight))}px`;
  }, [value, max]);
  return (
    <textarea
      ref={ref}
      value={value}
      maxLength={BOX_MAX_CHARS}
      rows={1}
      className={SIZES_ITSELF ? `grows${className ? ` ${className}` : ''}` : className}
      style={SIZES_ITSELF ? { maxHeight: max, ...style } : style}
      {...rest}
    />
  );
}

type GrowingBoxProps = Parameters<typeof GrowingBox>[0];
type TakesFiles = (files: File[], pasted?: boolean) => Promise<void>;

/**
 * The box's text area: it tells where the caret is (the "@" and "/" popups read the word before it), and
 * files pasted or dropped on it are attached instead of landing as text.
 */
export function TypingBox({ onText, onCaret, onFiles, ...rest }: Omit<GrowingBoxProps, 'onChange' | 'onSelect' | 'onPaste' | 'onDrop'> & { onText: (text: string) => void; onCaret: (at: number) => void; onFiles: TakesFiles }) {
  return (
    <GrowingBox
      {...rest}
      onChange={(e) => {
        onText(e.target.value);
        onCaret(e.target.selectionStart ?? e.target.value.length);
      }}
      onSelect={(e) => onCaret(e.currentTarget.selectionStart ?? 0)}
      onPaste={(e) => {
        const files = Array.from(e.clipboardData.files);
        if (files.length > 0) {
          e.preventDefault();
          void onFiles(files, true);
        }
      }}
      onDrop={(e) => {
        const files = Array.from(e.dataTransfer.files);
        if (files.length > 0) {
          e.preventDefault();
          void onFiles(files);
        }
      }}
    />
  );
}

/** The hidden picker behind "Files or images" and Ctrl/Cmd+U; emptied after each pick so the same file can be picked again. */
export function FilesInput({ inputRef, id, onFiles }: { inputRef?: RefObject<HTMLInputElement | null>; id?: string; onFiles: TakesFiles }) {
  return <input ref={inputRef} id={id} type="file" multiple hidden onChange={(e) => void onFiles(Array.from(e.target.files ?? [])).then(() => (e.target.value = ''))} />;
}

export const isMac = typeof navigator !== 'undefined' && /Mac/i.test(navigator.platform || navigator.userAgent);
