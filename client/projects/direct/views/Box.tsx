// The conversation's box: the shared composer without mention suggestions, with the add menu,
// uploads (picked, pasted or dropped), cards, replying and editing.
import { Paperclip, Plus, X } from 'lucide-react';
import { forwardRef, useEffect, useImperativeHandle, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Person } from '../../../core/api/types.ts';
import { firstName } from '../../../core/format/index.ts';
import { ServerError } from '../../../core/http/server-error.ts';
import { Composer, type ComposerHandle } from '../../messages/index.ts';
import { pastedName, type AddItem } from '../model/add-items.ts';
import type { DirectMessage } from '../model/messages.ts';
import { refusal } from '../model/refusal.ts';
import { boxPlaceholder, plainQuote, replyingTo } from '../model/words.ts';
import { AddMenu } from './AddMenu.tsx';
import { fileSize } from './MessageItem.tsx';

export const STILL_OPENING = 'This conversation is still opening.';
export const STILL_ADDING = 'A file is still being added. Send it in a moment.';

type Attachment =
  | { kind: 'file'; key: string; name: string; size: number; type: string; id: string | null; preview: string | null }
  | { kind: 'card'; key: string; card: { kind: AddItem['kind']; id: string }; title: string };

export interface BoxHandle {
  focus(): void;
  reply(m: DirectMessage): void;
  edit(m: DirectMessage): void;
}

interface Props {
  conversationId: string | null;
  projectId: string | null;
  other: Person | null;
  readerId: string;
  /** Up in the empty box: the view picks a message. */
  onUp(): boolean;
  onTyping(): void;
  onSent(): void;
}

let keys = 0;
const nextKey = () => `a${++keys}`;

export const Box = forwardRef<BoxHandle, Props>(function Box({ conversationId, projectId, other, readerId, onUp, onTyping, onSent }, ref) {
  const composer = useRef<ComposerHandle>(null);
  const picker = useRef<HTMLInputElement>(null);
  const [attachments, setAttachments] = useState<Attachment[]>([]);
  const [replyTo, setReplyTo] = useState<DirectMessage | null>(null);
  const [editing, setEditing] = useState<DirectMessage | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [addAt, setAddAt] = useState<HTMLElement | null>(null);

  // Another conversation starts with an empty box.
  useEffect(() => {
    setAttachments([]);
    setReplyTo(null);
    setEditing(null);
    setError(null);
  }, [conversationId]);

  useImperativeHandle(ref, () => ({
    focus: () => composer.current?.focus(),
    reply: (m) => {
      setEditing(null);
      setReplyTo(m);
      composer.current?.focus();
    },
    edit: (m) => {
      setReplyTo(null);
      setEditing(m);
      composer.current?.setText(m.body);
    },
  }));

  const addFiles = (files: readonly File[]) => {
    if (!conversationId) return setError(STILL_OPENING);
    setError(null);
    for (const file of files) {
      const key = nextKey();
      const preview = file.type.startsWith('image/') ? URL.createObjectURL(file) : null;
      setAttachments((list) => [...list, { kind: 'file', key, name: file.name || 'pasted', size: file.size, type: file.type, id: null, preview }]);
      api.uploadDirect(conversationId, file).then(
        (answer) => {
          const id = typeof answer?.id === 'string' ? answer.id : null;
          setAttachments((list) => list.map((a) => (a.key === key && a.kind === 'file' ? { ...a, id } : a)));
        },
        (e: unknown) => {
          setAttachments((list) => list.filter((a) => a.key !== key));
          setError(refusal(e, '') ? `${file.name}: ${refusal(e, '')}` : `${file.name} could not be added.`);
        },
      );
    }
  };

  const pasteFromClipboard = async () => {
    try {
      const items = await navigator.clipboard.read();
      const files: File[] = [];
      for (const item of items) {
        const type = item.types.find((t) => t.startsWith('image/'));
        if (type) files.push(new File([await item.getType(type)], pastedName(type), { type }));
      }
      if (files.length) addFiles(files);
      else setError('There is no picture on the clipboard.');
    } catch {
      setError('The clipboard could not be read. Press Ctrl+V in the box instead.');
    }
  };

  const addCard = (item: AddItem) =>
    setAttachments((list) =>
      list.some((a) => a.kind === 'card' && a.card.kind === item.kind && a.card.id === item.id)
        ? list
        : [...list, { kind: 'card', key: nextKey(), card: { kind: item.kind, id: item.id }, title: item.title }],
    );

  const takeOff = (a: Attachment) => {
    setAttachments((list) => list.filter((x) => x.key !== a.key));
    if (a.kind === 'file' && a.id && conversationId) void api.dropDirectFile(conversationId, a.id).catch(() => {});
  };

  const send = async (body: string) => {
    if (!conversationId) throw new ServerError(STILL_OPENING, 'opening', 0);
    if (editing) {
      await api.editDirect(conversationId, editing.id, body);
      setEditing(null);
      onSent();
      return;
    }
    if (attachments.some((a) => a.kind === 'file' && a.id === null)) throw new ServerError(STILL_ADDING, 'adding', 0);
    await api.sendDirect(conversationId, {
      body,
      reply_to: replyTo?.id ?? null,
      cards: attachments.flatMap((a) => (a.kind === 'card' ? [a.card] : [])),
      files: attachments.flatMap((a) => (a.kind === 'file' && a.id ? [a.id] : [])),
    });
    setAttachments([]);
    setReplyTo(null);
    setError(null);
    onSent();
  };

  const name = firstName(other?.display_name) || 'them';
  const banner = editing ? (
    <div className="dm-banner">
      <span>Editing your message</span>
      <span className="muted">Esc</span>
    </div>
  ) : replyTo ? (
    <div className="dm-banner">
      <span className="dm-banner-text">
        <strong>{replyingTo(replyTo.author, readerId)}</strong>
        <span className="muted dm-banner-quote">{plainQuote(replyTo.body) || replyTo.files[0]?.name || ''}</span>
      </span>
      <button type="button" className="btn sm ghost" onClick={() => setReplyTo(null)}>
        Do not reply to it
      </button>
    </div>
  ) : null;

  return (
    <div
      className="dm-box"
      onPaste={(e) => {
        const files = Array.from(e.clipboardData?.files ?? []);
        if (files.length) {
          e.preventDefault();
          addFiles(files.map((f) => (f.name ? f : new File([f], pastedName(f.type), { type: f.type }))));
        }
      }}
      onDragOver={(e) => {
        if (e.dataTransfer?.types.includes('Files')) e.preventDefault();
      }}
      onDrop={(e) => {
        const files = Array.from(e.dataTransfer?.files ?? []);
        if (files.length) {
          e.preventDefault();
          addFiles(files);
        }
      }}
    >
      {attachments.length > 0 && (
        <ul className="dm-attach" aria-label="Attachments">
          {attachments.map((a) => (
            <li key={a.key} className={a.kind === 'file' && a.id === null ? 'adding' : undefined}>
              {a.kind === 'file' ? (
                <>
                  {a.preview ? <img src={a.preview} alt="" /> : <Paperclip size={14} aria-hidden />}
                  <span className="dm-attach-name">{a.name}</span>
                  <span className="muted">{a.id === null ? 'Adding it' : fileSize(a.size)}</span>
                </>
              ) : (
                <span className="dm-attach-name">{a.title}</span>
              )}
              <button type="button" className="icon-btn" aria-label={`Take it off: ${a.kind === 'file' ? a.name : a.title}`} title="Take it off" onClick={() => takeOff(a)}>
                <X size={13} aria-hidden />
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="dm-box-row">
        <button type="button" className="icon-btn dm-add-btn" title="Add files, a task, a thread or a session" aria-label="Add files, a task, a thread or a session" onClick={(e) => setAddAt(e.currentTarget)}>
          <Plus size={16} aria-hidden />
        </button>
        <Composer
          ref={composer}
          className="dm-composer"
          placeholder={editing ? 'Edit your message' : boxPlaceholder(other, replyTo, readerId)}
          sources={null}
          onSend={(body) => send(body)}
          onUp={() => (editing || replyTo ? false : onUp())}
          onEscape={() => {
            if (editing) {
              setEditing(null);
              composer.current?.setText('');
            }
          }}
          onFiles={addFiles}
          hasExtra={!editing && attachments.length > 0}
          banner={banner}
          error={error}
          onTextChange={(text) => {
            if (text.trim()) onTyping();
          }}
          hints={
            <span className="dm-hints">
              <span>{`Only you and ${name} can read this`}</span>
              <span>Markdown works</span>
              <span>Enter sends · Shift+Enter for a new line</span>
            </span>
          }
          actions={
            editing ? (
              <>
                <button
                  type="button"
                  className="btn sm ghost"
                  onClick={() => {
                    setEditing(null);
                    composer.current?.setText('');
                  }}
                >
                  Cancel
                </button>
                <button type="button" className="btn sm pri" onClick={() => composer.current?.send()}>
                  Save
                </button>
              </>
            ) : undefined
          }
        />
      </div>
      <input
        ref={picker}
        type="file"
        multiple
        hidden
        onChange={(e) => {
          const files = Array.from(e.target.files ?? []);
          e.target.value = '';
          if (files.length) addFiles(files);
        }}
      />
      {addAt && (
        <AddMenu
          anchor={addAt}
          projectId={projectId}
          onFiles={() => picker.current?.click()}
          onPaste={() => void pasteFromClipboard()}
          onCard={addCard}
          onClose={() => setAddAt(null)}
        />
      )}
    </div>
  );
});
