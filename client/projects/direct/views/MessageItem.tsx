// One direct message: who and when (unless grouped), the quote, the body, files, cards, reactions and
// the hover bar with its action menu.
import { Download, FileText } from 'lucide-react';
import { memo, useEffect, useState } from 'react';
import { clockTime, firstName } from '../../../core/format/index.ts';
import { saveToDisk } from '../../../core/http/request.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { MessageBar, ReactionChips } from '../../messages/index.ts';
import { isPicture, type DirectFile, type DirectMessage } from '../model/messages.ts';
import { plainQuote, quoteAuthor } from '../model/words.ts';
import { CardView } from './CardView.tsx';
import { Face } from './Face.tsx';
import { fileUrl } from './file-urls.ts';

export interface MessageHandlers {
  onReply(m: DirectMessage): void;
  onReact(m: DirectMessage, anchor: HTMLElement): void;
  onToggleReaction(m: DirectMessage, emoji: string): void;
  onMakeTask(m: DirectMessage): void;
  onMenu(m: DirectMessage, anchor: HTMLElement): void;
  onPicture(fileId: string): void;
  onGoTo(messageId: string): void;
  onHover(m: DirectMessage | null): void;
}

interface Props {
  message: DirectMessage;
  grouped: boolean;
  picked: boolean;
  highlighted: boolean;
  readerId: string;
  conversationId: string;
  slug: string;
  now: number;
  handlers: MessageHandlers;
}

export function fileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

export async function saveFile(conversationId: string, file: DirectFile): Promise<void> {
  try {
    const url = await fileUrl(conversationId, file.id);
    saveToDisk(await (await fetch(url)).blob(), file.name);
  } catch {
    notice({ tone: 'red', title: 'That file could not be fetched', detail: file.name });
  }
}

function Thumb({ conversationId, file, onOpen }: { conversationId: string; file: DirectFile; onOpen: () => void }) {
  const [src, setSrc] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    let current = true;
    fileUrl(conversationId, file.id).then(
      (url) => current && setSrc(url),
      () => {
        if (!current) return;
        setFailed(true);
        notice({ tone: 'red', title: 'That file could not be fetched', detail: file.name });
      },
    );
    return () => {
      current = false;
    };
  }, [conversationId, file.id, file.name]);
  return (
    <button type="button" className="dm-thumb" onClick={onOpen} aria-label={`Open ${file.name}`} title={file.name}>
      {src ? <img src={src} alt={file.name} /> : <span className="dm-thumb-wait">{failed ? file.name : ''}</span>}
    </button>
  );
}

export const MessageItem = memo(function MessageItem({ message: m, grouped, picked, highlighted, readerId, conversationId, slug, now, handlers }: Props) {
  const mine = m.author?.id === readerId;
  const name = mine ? 'you' : firstName(m.author?.display_name) || 'Someone';
  const pictures = m.files.filter(isPicture);
  const others = m.files.filter((f) => !isPicture(f));
  const cls = ['dm-msg', grouped ? 'grouped' : '', picked ? 'picked' : '', highlighted ? 'lit' : ''].filter(Boolean).join(' ');
  return (
    <article
      className={cls}
      data-message-id={m.id}
      aria-label={`${name}, ${clockTime(m.created_at)}`}
      onMouseEnter={() => handlers.onHover(m)}
      onMouseLeave={() => handlers.onHover(null)}
    >
      <div className="dm-msg-side">{grouped ? <time className="dm-msg-small-time">{clockTime(m.created_at)}</time> : <Face name={m.author?.display_name ?? '?'} />}</div>
      <div className="dm-msg-main">
        {!grouped && (
          <div className="dm-msg-head">
            <span className="dm-msg-name">{name}</span>
            <time dateTime={m.created_at}>{clockTime(m.created_at)}</time>
          </div>
        )}
        {m.reply_to && (
          <button type="button" className="dm-quote" title="Go to the message" onClick={() => handlers.onGoTo(m.reply_to!.id)}>
            <span className="dm-quote-who">{quoteAuthor(m.reply_to.author, readerId)}</span>
            <span className="dm-quote-body">{m.reply_to.deleted || !m.reply_to.body ? 'A deleted message' : plainQuote(m.reply_to.body)}</span>
          </button>
        )}
        {m.body && (
          <ErrorBoundary resetKey={m.body} fallback={() => <p className="dm-msg-body">{m.body}</p>}>
            <div className="dm-msg-body">
              <Markdown text={m.body} />
              {m.edited_at && <span className="dm-edited">edited</span>}
            </div>
          </ErrorBoundary>
        )}
        {!m.body && m.edited_at && <span className="dm-edited">edited</span>}
        {pictures.length > 0 && (
          <div className="dm-pictures">
            {pictures.map((f) => (
              <Thumb key={f.id} conversationId={conversationId} file={f} onOpen={() => handlers.onPicture(f.id)} />
            ))}
          </div>
        )}
        {others.length > 0 && (
          <ul className="dm-files">
            {others.map((f) => (
              <li key={f.id}>
                <FileText size={14} aria-hidden />
                <span className="dm-file-name">{f.name}</span>
                <span className="muted">{fileSize(f.size)}</span>
                <button type="button" className="btn sm ghost" onClick={() => void saveFile(conversationId, f)}>
                  <Download size={13} aria-hidden /> Save it
                </button>
              </li>
            ))}
          </ul>
        )}
        {m.cards.length > 0 && (
          <div className="dm-cards">
            {m.cards.map((c, i) => (
              <CardView key={`${c.kind}:${'id' in c ? c.id : i}`} card={c} readerId={readerId} sender={m.author} slug={slug} now={now} />
            ))}
          </div>
        )}
        <ReactionChips
          reactions={m.reactions}
          readerId={readerId}
          onToggle={(emoji) => handlers.onToggleReaction(m, emoji)}
          onAdd={(anchor) => handlers.onReact(m, anchor)}
        />
      </div>
      <MessageBar
        replyLabel="Reply"
        onReact={(anchor) => handlers.onReact(m, anchor)}
        onReply={() => handlers.onReply(m)}
        taskLabel="Make a task"
        onTask={() => handlers.onMakeTask(m)}
        onMenu={(anchor) => handlers.onMenu(m, anchor)}
      />
    </article>
  );
});
