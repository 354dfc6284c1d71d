// A reference on the board: its picture area per kind, comment count, title and line.
import { MessageSquare, Play } from 'lucide-react';
import type { Reference } from '../model/reference.ts';
import { cardLine, clockLength, displayTitle, pagePreview, videoThumbnail } from '../model/words.ts';

// A picture that does not load leaves the plain area rather than a broken image.
const hide = (e: React.SyntheticEvent<HTMLImageElement>) => e.currentTarget.classList.add('gone');

export function Picture({ r }: { r: Reference }) {
  if (r.kind === 'video') {
    const thumb = videoThumbnail(r);
    return (
      <div className="cv-pic video">
        {thumb ? <img src={thumb} alt="" loading="lazy" referrerPolicy="no-referrer" draggable={false} onError={hide} /> : null}
        <span className="cv-play" aria-hidden="true">
          <Play size={16} />
        </span>
        {r.length_seconds !== null && <span className="cv-len">{clockLength(r.length_seconds)}</span>}
      </div>
    );
  }
  if (r.kind === 'post') {
    return (
      <div className="cv-pic post">
        <div className="cv-post-head">
          {r.author_avatar ? <img className="cv-ava" src={r.author_avatar} alt="" referrerPolicy="no-referrer" draggable={false} onError={hide} /> : <span className="cv-ava">{(r.author ?? r.site ?? '?').charAt(0).toUpperCase() || '?'}</span>}
          <span className="cv-author">{r.author ?? r.site}</span>
          {r.author_handle && <span className="cv-handle">{r.author_handle}</span>}
        </div>
        <p className="cv-post-text">{r.body.slice(0, 280)}</p>
      </div>
    );
  }
  const picture = r.media.find((m) => m.kind === 'picture');
  if (picture) {
    return (
      <div className="cv-pic">
        <img src={picture.url} alt="" loading="lazy" referrerPolicy="no-referrer" draggable={false} onError={hide} />
      </div>
    );
  }
  const preview = pagePreview(r);
  return (
    <div className="cv-pic page">
      <span className="cv-site">{preview.site}</span>
      <p>{preview.text}</p>
    </div>
  );
}

export function ReferenceCard({ r, readerId, picked, onPointerDown, onActivate }: { r: Reference; readerId: string | null; picked: boolean; onPointerDown: (e: React.PointerEvent) => void; onActivate: (add: boolean) => void }) {
  return (
    <div
      className={`cv-card${picked ? ' picked' : ''}`}
      role="button"
      tabIndex={0}
      aria-pressed={picked}
      aria-label={displayTitle(r)}
      data-ref={r.id}
      onPointerDown={onPointerDown}
      onKeyDown={(e) => {
        if (e.key === 'Enter' || e.key === ' ') {
          e.preventDefault();
          onActivate(e.shiftKey || e.ctrlKey || e.metaKey);
        }
      }}
    >
      <Picture r={r} />
      {r.comments > 0 && (
        <span className="cv-comments" title={`${r.comments} comment${r.comments === 1 ? '' : 's'}`}>
          <MessageSquare size={12} /> {r.comments}
        </span>
      )}
      <div className="cv-card-title">{displayTitle(r)}</div>
      <div className="cv-card-line">{cardLine(r, readerId)}</div>
    </div>
  );
}
