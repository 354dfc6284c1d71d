// All pictures of the conversation, one at a time: who sent it and when, its size, Save, and the
// pictures before and after (Left and Right).
import { ChevronLeft, ChevronRight, Download, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { useLayer } from '../../../core/ui/use-layer.ts';
import type { DirectFile, DirectMessage } from '../model/messages.ts';
import { pictureCount, pictureWhen, quoteAuthor } from '../model/words.ts';
import { fileUrl } from './file-urls.ts';
import { fileSize, saveFile } from './MessageItem.tsx';

interface Props {
  pictures: readonly { file: DirectFile; message: DirectMessage }[];
  startId: string;
  conversationId: string;
  readerId: string;
  now: number;
  onGoTo(messageId: string): void;
  onClose(): void;
}

export function PictureViewer({ pictures, startId, conversationId, readerId, now, onGoTo, onClose }: Props) {
  useLayer(true);
  const [at, setAt] = useState(() => Math.max(0, pictures.findIndex((p) => p.file.id === startId)));
  const [src, setSrc] = useState<string | null>(null);
  const [dims, setDims] = useState<{ w: number; h: number } | null>(null);
  const shown = pictures[Math.min(at, pictures.length - 1)];
  const total = pictures.length;
  const fileId = shown?.file.id;

  useEffect(() => {
    if (!fileId) return;
    let current = true;
    setSrc(null);
    setDims(null);
    fileUrl(conversationId, fileId).then(
      (url) => current && setSrc(url),
      () => {},
    );
    return () => {
      current = false;
    };
  }, [conversationId, fileId]);

  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        onClose();
      } else if (e.key === 'ArrowLeft') setAt((i) => Math.max(0, i - 1));
      else if (e.key === 'ArrowRight') setAt((i) => Math.min(total - 1, i + 1));
    };
    window.addEventListener('keydown', key, true);
    return () => window.removeEventListener('keydown', key, true);
  }, [onClose, total]);

  if (!shown) return null;
  const { file, message } = shown;
  return createPortal(
    <div className="dm-viewer" role="dialog" aria-modal="true" aria-label={pictureCount(at, total)} onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <header className="dm-viewer-head">
        <span className="dm-viewer-count">{pictureCount(at, total)}</span>
        <span>
          <strong>{quoteAuthor(message.author, readerId)}</strong> <span className="muted">{pictureWhen(message.created_at, now)}</span>
        </span>
        <span className="muted">
          {fileSize(file.size)}
          {dims && ` · ${dims.w} by ${dims.h}`}
        </span>
        <span className="dm-viewer-tools">
          <button
            type="button"
            className="btn sm ghost"
            onClick={() => {
              onClose();
              onGoTo(message.id);
            }}
          >
            Go to the message
          </button>
          <button type="button" className="btn sm" onClick={() => void saveFile(conversationId, file)}>
            <Download size={13} aria-hidden /> Save
          </button>
          <button type="button" className="icon-btn" aria-label="Close" onClick={onClose}>
            <X size={16} aria-hidden />
          </button>
        </span>
      </header>
      <div className="dm-viewer-stage">
        <button type="button" className="icon-btn dm-viewer-nav" aria-label="The picture before" title="The picture before" disabled={at === 0} onClick={() => setAt(at - 1)}>
          <ChevronLeft size={22} aria-hidden />
        </button>
        {src && <img src={src} alt={file.name} onLoad={(e) => setDims({ w: e.currentTarget.naturalWidth, h: e.currentTarget.naturalHeight })} />}
        <button type="button" className="icon-btn dm-viewer-nav" aria-label="The picture after" title="The picture after" disabled={at >= total - 1} onClick={() => setAt(at + 1)}>
          <ChevronRight size={22} aria-hidden />
        </button>
      </div>
      <footer className="dm-viewer-foot muted">Esc closes. The arrow keys move between pictures.</footer>
    </div>,
    document.body,
  );
}
