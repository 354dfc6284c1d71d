// The message composer shared by Discuss, task comments, mentions and conversations: a box that
// grows to 160 pixels, Enter sends, "@" suggestions where the view gives sources, the "@" and emoji
// buttons, and a failed send that keeps the text.
import { AtSign, Smile } from 'lucide-react';
import { forwardRef, useEffect, useImperativeHandle, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { BOX_MAX_HEIGHT, composerKey, MESSAGE_MAX, SEND_FAILED, wrapBold } from './compose-keys.ts';
import { EmojiPicker } from './EmojiPicker.tsx';
import { askList, insertAt, insertPick, mentionQuery, suggest, type AskList, type Candidate, type MentionQuery, type Sources } from './mentions.ts';
import { refusal } from './place.ts';
import '../../assets/styles/messages.css';

export interface ComposerHandle {
  focus(): void;
  /** Puts text in the box (an edit starting, a quote); the caret goes to its end. */
  setText(text: string, picked?: readonly Candidate[]): void;
  text(): string;
  /** Sends as Enter does (a view's own Save button). */
  send(): void;
}

export interface ComposerProps {
  placeholder: string;
  /** The box's name for assistive technology; the placeholder when absent. */
  label?: string;
  /** Where "@" suggestions come from; null or absent: no suggestions (the "@" button stays). */
  sources?: Sources | null;
  /** Sends the text and its ask list; a rejection keeps the text and shows the refusal. */
  onSend: (body: string, asks: AskList) => Promise<unknown>;
  /** Up in the empty box; true when the view picked a message. */
  onUp?: () => boolean;
  /** Escape with no suggestion open: cancels an edit. */
  onEscape?: () => void;
  /** Files may be added: Ctrl or Cmd with U opens the picker. */
  onFiles?: (files: File[]) => void;
  /** Something besides text may be sent (attachments). */
  hasExtra?: boolean;
  /** Above the box: "Replying to …", "Editing your message". */
  banner?: ReactNode;
  /** Under the box, left: the hints. */
  hints?: ReactNode;
  /** Under the box, right: buttons of the view (Cancel, Save); a send button otherwise. */
  actions?: ReactNode;
  sendLabel?: string;
  onTextChange?: (text: string) => void;
  /** The failure fallback of the view. */
  failure?: string;
  /** A line shown in the error place by the view itself (a refusal that happened elsewhere). */
  error?: string | null;
  className?: string;
}

interface Open {
  query: MentionQuery;
  at: number;
}

export const Composer = forwardRef<ComposerHandle, ComposerProps>(function Composer(props, ref) {
  const { placeholder, label, sources, onSend, onUp, onEscape, onFiles, hasExtra = false, banner, hints, actions, sendLabel = 'Send', onTextChange, failure = SEND_FAILED, error: outsideError = null, className } = props;
  const box = useRef<HTMLTextAreaElement>(null);
  const filePick = useRef<HTMLInputElement>(null);
  const [text, setTextState] = useState('');
  const [picked, setPicked] = useState<Candidate[]>([]);
  const [open, setOpen] = useState<Open | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [emojiAt, setEmojiAt] = useState<HTMLElement | null>(null);
  const caretAfter = useRef<number | null>(null);

  const groups = useMemo(() => (open && sources ? suggest(open.query.word, sources) : []), [open, sources]);
  const flat = groups.flatMap((g) => g.items);
  const hot = flat.length ? Math.min(open?.at ?? 0, flat.length - 1) : -1;

  const change = (next: string, caret: number | null) => {
    const kept = next.slice(0, MESSAGE_MAX);
    setTextState(kept);
    onTextChange?.(kept);
    caretAfter.current = caret;
    if (sources && caret !== null) {
      const q = mentionQuery(kept, caret);
      setOpen(q ? { query: q, at: 0 } : null);
    } else setOpen(null);
  };

  useImperativeHandle(ref, () => ({
    focus: () => box.current?.focus(),
    setText: (next, picks = []) => {
      setPicked([...picks]);
      setError(null);
      change(next, next.length);
      setOpen(null);
      box.current?.focus();
    },
    text: () => text,
    send: () => send(),
  }));

  // Grow with the text up to the limit, then scroll inside; keep the caret where an edit put it.
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    el.style.height = 'auto';
    el.style.height = `${Math.min(el.scrollHeight, BOX_MAX_HEIGHT)}px`;
    if (caretAfter.current !== null && document.activeElement === el) {
      el.setSelectionRange(caretAfter.current, caretAfter.current);
      caretAfter.current = null;
    }
  }, [text]);

  const pick = (c: Candidate) => {
    const el = box.current;
    if (!open || !el) return;
    const r = insertPick(text, open.query, c, el.selectionStart ?? text.length);
    if (c.kind !== 'task') setPicked((p) => [...p, c]);
    change(r.text, r.caret);
    setOpen(null);
  };

  const insert = (piece: string, blankBefore: boolean) => {
    const el = box.current;
    const at = el ? (el.selectionStart ?? text.length) : text.length;
    const r = insertAt(text, at, piece, blankBefore);
    el?.focus();
    change(r.text, r.caret);
  };

  const send = () => {
    const body = text.trim();
    if (busy || (!body && !hasExtra)) return;
    setBusy(true);
    setError(null);
    onSend(body, askList(body, picked)).then(
      () => {
        setBusy(false);
        setPicked([]);
        change('', 0);
      },
      (e: unknown) => {
        setBusy(false);
        setError(refusal(e, failure));
      },
    );
  };

  // A refusal the view reports is newer than the box's own.
  useEffect(() => {
    if (outsideError) setError(null);
  }, [outsideError]);
  const shownError = error ?? outsideError;
  return (
    <div className={className ? `msg-composer ${className}` : 'msg-composer'}>
      {shownError && (
        <p className="msg-err" role="alert">
          {shownError}
        </p>
      )}
      {banner}
      <div className="msg-box">
        {open && groups.length > 0 && (
          <div className="msg-suggest" role="listbox" aria-label="Suggestions">
            {groups.map((g) => (
              <div key={g.name} role="group" aria-label={g.name}>
                <div className="msg-suggest-head">{g.name}</div>
                {g.items.map((c) => {
                  const i = flat.indexOf(c);
                  return (
                    <div
                      key={`${c.kind}:${c.id}`}
                      role="option"
                      aria-selected={i === hot}
                      className={i === hot ? 'msg-suggest-item hot' : 'msg-suggest-item'}
                      onMouseDown={(e) => {
                        e.preventDefault();
                        pick(c);
                      }}
                    >
                      <span className="msg-suggest-name">{c.kind === 'task' ? `${c.name} ${c.title}` : c.name}</span>
                      {c.kind === 'task' ? <span className={`pill sm state-${c.state}`}>{c.state.replace(/_/g, ' ')}</span> : c.note && <span className="msg-suggest-note">{c.note}</span>}
                    </div>
                  );
                })}
              </div>
            ))}
          </div>
        )}
        <textarea
          ref={box}
          className="msg-input"
          aria-label={label ?? placeholder}
          placeholder={placeholder}
          rows={1}
          maxLength={MESSAGE_MAX}
          value={text}
          onChange={(e) => change(e.target.value, e.target.selectionStart)}
          onSelect={(e) => {
            if (!sources) return;
            const el = e.currentTarget;
            const q = el.selectionStart === el.selectionEnd ? mentionQuery(el.value, el.selectionStart) : null;
            setOpen((o) => (q ? (o && o.query.start === q.start && o.query.word === q.word ? o : { query: q, at: 0 }) : null));
          }}
          onBlur={() => setOpen(null)}
          onKeyDown={(e) => {
            if (open && flat.length) {
              if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
                e.preventDefault();
                const step = e.key === 'ArrowDown' ? 1 : -1;
                setOpen({ ...open, at: (hot + step + flat.length) % flat.length });
                return;
              }
              if ((e.key === 'Enter' && !e.shiftKey) || e.key === 'Tab') {
                e.preventDefault();
                const c = flat[hot];
                if (c) pick(c);
                return;
              }
              if (e.key === 'Escape') {
                e.preventDefault();
                e.stopPropagation();
                setOpen(null);
                return;
              }
            }
            const action = composerKey(e.nativeEvent, text.length === 0);
            if (action === 'send') {
              e.preventDefault();
              send();
            } else if (action === 'bold') {
              e.preventDefault();
              const el = e.currentTarget;
              const r = wrapBold(text, el.selectionStart, el.selectionEnd);
              change(r.text, null);
              requestAnimationFrame(() => el.setSelectionRange(r.from, r.to));
            } else if (action === 'files' && onFiles) {
              e.preventDefault();
              filePick.current?.click();
            } else if (action === 'up' && onUp) {
              if (onUp()) e.preventDefault();
            } else if (action === 'escape' && onEscape) {
              e.preventDefault();
              e.stopPropagation();
              onEscape();
            }
          }}
        />
        <div className="msg-tools">
          <button type="button" className="icon-btn" title="Mention someone" aria-label="Mention someone" onClick={() => insert('@', true)}>
            <AtSign size={15} aria-hidden />
          </button>
          <button type="button" className="icon-btn" title="Add an emoji" aria-label="Add an emoji" onClick={(e) => setEmojiAt(e.currentTarget)}>
            <Smile size={15} aria-hidden />
          </button>
          {onFiles && (
            <input
              ref={filePick}
              type="file"
              multiple
              hidden
              onChange={(e) => {
                const files = Array.from(e.target.files ?? []);
                e.target.value = '';
                if (files.length) onFiles(files);
              }}
            />
          )}
        </div>
      </div>
      <div className="msg-foot">
        <div className="msg-hints">{hints}</div>
        <div className="msg-actions">
          {actions ?? (
            <button type="button" className="btn pri sm" disabled={busy || (!text.trim() && !hasExtra)} onClick={send}>
              {sendLabel}
            </button>
          )}
        </div>
      </div>
      {emojiAt && <EmojiPicker anchor={emojiAt} onPick={(e) => insert(e, false)} onClose={() => setEmojiAt(null)} />}
    </div>
  );
});
