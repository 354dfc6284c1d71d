// The Canvas dialogs: adding a reference from a link, reading the copy kept, and deleting.
import { useEffect, useRef, useState } from 'react';
import { messageOf } from '../../../core/account/use-load.ts';
import { api } from '../../../core/api/catalogue.ts';
import { firstName } from '../../../core/format/people.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { parseReference, type CanvasTask, type Reference } from '../model/reference.ts';
import { addressTitle, clockLength, displayTitle, looksLikeAddress, noCopyLine, panelTitle, videoThumbnail } from '../model/words.ts';
import { TaskMenu } from './TaskMenu.tsx';

const COPY_SHOWN = 20_000;

interface Read {
  title: string;
  site: string;
  minutes: number;
  no_copy: string | null;
}

export function AddReferenceDialog({ projectId, draft, tasks, initialUrl, onAdded, onClose }: { projectId: string; draft: boolean; tasks: CanvasTask[] | null; initialUrl: string; onAdded: (r: Reference) => void; onClose: () => void }) {
  const [url, setUrl] = useState(initialUrl);
  const [read, setRead] = useState<{ url: string; state: 'reading' | 'read' | 'failed'; page?: Read; error?: string } | null>(null);
  const [task, setTask] = useState<number | null>(null);
  const [team, setTeam] = useState(!draft);
  const [note, setNote] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [menu, setMenu] = useState<HTMLElement | null>(null);
  const latest = useRef(url);
  latest.current = url;

  // 500 ms after the last change, what the server reads at the address.
  useEffect(() => {
    const text = url.trim();
    if (!looksLikeAddress(text)) {
      setRead(null);
      return;
    }
    const timer = setTimeout(() => {
      setRead({ url: text, state: 'reading' });
      api.readLink(projectId, text).then(
        (answer) => {
          if (latest.current.trim() !== text) return;
          const a = (answer ?? {}) as Record<string, unknown>;
          setRead({ url: text, state: 'read', page: { title: String(a.title ?? ''), site: String(a.site ?? ''), minutes: typeof a.minutes === 'number' ? a.minutes : 0, no_copy: typeof a.no_copy === 'string' ? a.no_copy : null } });
        },
        (err: unknown) => {
          if (latest.current.trim() !== text) return;
          setRead({ url: text, state: 'failed', error: messageOf(err, 'The link could not be read.') });
        },
      );
    }, 500);
    return () => clearTimeout(timer);
  }, [url, projectId]);

  const taskName = task === null ? 'Not filed yet' : (tasks?.find((t) => t.number === task)?.key ?? `#${task}`);
  const add = () => {
    if (busy || url.trim() === '') return;
    setBusy(true);
    setError(null);
    api.addLink(projectId, { url: url.trim(), title: '', note, task, shared: team }).then(
      (answer) => {
        const a = (answer ?? {}) as Record<string, unknown>;
        const r = typeof a.reference === 'object' && a.reference ? parseReference(a.reference as Record<string, unknown>) : null;
        const reason = typeof a.no_copy === 'string' ? a.no_copy : null;
        notice(reason ? { title: 'Added without a copy', detail: reason } : { title: 'Added, with a copy of the page' });
        if (r) onAdded(r);
        onClose();
      },
      (err: unknown) => {
        setBusy(false);
        setError(messageOf(err, 'It was not added.'));
      },
    );
  };

  return (
    <Dialog title="Add a reference" description="A page the work should keep next to it. A copy is kept, so it stays readable if the page changes." onClose={onClose}>
      <form
        className="cv-form"
        onSubmit={(e) => {
          e.preventDefault();
          add();
        }}
      >
        <label className="cv-field">
          <span>Link</span>
          <input className="inp" autoFocus placeholder="Paste a link to a page" value={url} onChange={(e) => setUrl(e.target.value)} />
        </label>
        {read?.state === 'reading' && <p className="cv-quiet">Reading the page</p>}
        {read?.state === 'failed' && <p className="err">{read.error}</p>}
        {read?.state === 'read' && read.page && (
          <div className="cv-read" aria-live="polite">
            <strong>{read.page.title || addressTitle(read.url)}</strong>
            {read.page.no_copy ? (
              <>
                <span className="cv-quiet">{noCopyLine(read.page.no_copy)}</span>
                <span className="pill sm warn">No copy</span>
              </>
            ) : (
              <>
                <span className="cv-quiet">
                  {read.page.site} · page{read.page.minutes > 0 ? ` · ${read.page.minutes} min read` : ''}
                </span>
                <span className="pill sm run">Copy kept</span>
              </>
            )}
          </div>
        )}
        <div className="cv-field">
          <span>File under</span>
          <button type="button" className="btn sm" disabled={draft} title={draft ? 'A draft has no tasks to file under' : undefined} onClick={(e) => setMenu(e.currentTarget)}>
            {taskName}
          </button>
        </div>
        <div className="cv-field">
          <span>Who sees it</span>
          <div className="seg sm" role="radiogroup" aria-label="Who sees it">
            <button type="button" role="radio" aria-checked={!team} className={!team ? 'on' : ''} onClick={() => setTeam(false)}>
              Only you
            </button>
            <button type="button" role="radio" aria-checked={team} className={team ? 'on' : ''} disabled={draft} title={draft ? 'Only you see a draft' : undefined} onClick={() => setTeam(true)}>
              The team
            </button>
          </div>
        </div>
        <label className="cv-field">
          <span>Why it matters</span>
          <textarea className="inp" rows={3} maxLength={2000} placeholder="Optional" value={note} onChange={(e) => setNote(e.target.value)} />
          <small className="cv-quiet">Shown as the note on the reference. Agents read it with the page.</small>
        </label>
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
        <div className="cv-foot">
          <small className="cv-quiet">{busy ? 'Reading the page to keep a copy of it' : 'Pasting a link on the Canvas opens this too.'}</small>
          <button type="submit" className="btn pri" disabled={busy || url.trim() === ''}>
            {busy ? 'Adding' : 'Add reference'}
          </button>
        </div>
      </form>
      {menu && <TaskMenu anchor={menu} tasks={tasks} current={task} onPick={setTask} onClose={() => setMenu(null)} />}
    </Dialog>
  );
}

export function CopyDialog({ r, onClose }: { r: Reference; onClose: () => void }) {
  const what = r.kind === 'post' ? 'post' : r.kind === 'video' ? 'video, with its transcript' : 'page';
  const thumb = r.kind === 'video' ? videoThumbnail(r) : null;
  return (
    <Dialog title={panelTitle(r)} onClose={onClose} size="lg">
      <p className="cv-quiet">
        The copy kept of the {what}, so it stays readable if the original goes.{r.media.length > 0 ? ' Its pictures and videos stay on the site.' : ''}
      </p>
      {r.kind === 'post' && (
        <div className="cv-postcard">
          <strong>{r.author ?? r.site}</strong> {r.author_handle && <span className="cv-quiet">{r.author_handle}</span>}
          <p className="cv-copy-text">{r.body.slice(0, 4000)}</p>
          {r.media.length > 0 && (
            <div className="cv-media">
              {r.media.slice(0, 4).map((m, i) => (
                <a key={i} href={r.url} target="_blank" rel="noopener noreferrer" aria-label={m.kind === 'video' ? 'A video of the post' : 'A picture of the post'}>
                  {m.kind === 'picture' ? <img src={m.url} alt="" referrerPolicy="no-referrer" onError={(e) => e.currentTarget.classList.add('gone')} /> : <span className="cv-media-video">▶</span>}
                </a>
              ))}
            </div>
          )}
          <a href={r.url} target="_blank" rel="noopener noreferrer" className="cv-media-link">
            {r.media.some((m) => m.kind === 'video') ? 'Play it on the site' : 'Open the post'}
          </a>
        </div>
      )}
      {r.kind === 'video' && (
        <div className="cv-videohead">
          {thumb && <img src={thumb} alt="" referrerPolicy="no-referrer" />}
          {r.length_seconds !== null && <span className="cv-len">{clockLength(r.length_seconds)}</span>}
          {r.body && <strong>Transcript</strong>}
          {r.at_seconds !== null && (
            <span className="cv-quiet">
              From {clockLength(r.at_seconds)}
              {r.chapter ? ` · ${r.chapter}` : ''}
            </span>
          )}
        </div>
      )}
      {r.kind !== 'post' &&
        (r.body ? <pre className="cv-copy-text">{r.body.slice(0, COPY_SHOWN)}</pre> : <p className="cv-quiet">{r.kind === 'video' ? 'No transcript was kept with it.' : 'No words were kept with it.'}</p>)}
      <div className="cv-foot">
        <a className="btn" href={r.url} target="_blank" rel="noopener noreferrer">
          Open the original
        </a>
        <button type="button" className="btn pri" onClick={onClose}>
          Done
        </button>
      </div>
    </Dialog>
  );
}

export function deleteTexts(r: Reference, readerId: string | null) {
  const title = displayTitle(r);
  const comments = r.comments === 0 ? '' : r.comments === 1 ? ', with its comment' : `, with its ${r.comments} comments`;
  const noun = r.kind === 'post' ? 'post' : r.kind === 'video' ? 'video' : 'page';
  const who = r.sent_by?.id === readerId ? 'you' : firstName(r.sent_by?.display_name ?? '') || 'its sender';
  return {
    title: `Delete ${title.length > 48 ? 'this reference' : title}?`,
    body: `It goes for everyone who can see it${comments} and the copy of the ${noun}.`,
    help: `Only ${who}, who added it, and admins can delete it.`,
  };
}

export function DeleteDialog({ projectId, r, readerId, onDeleted, onClose }: { projectId: string; r: Reference; readerId: string | null; onDeleted: () => void; onClose: () => void }) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const t = deleteTexts(r, readerId);
  const run = () => {
    setBusy(true);
    setError(null);
    api.deleteReference(projectId, r.id).then(
      () => {
        notice({ title: 'Deleted' });
        onDeleted();
        onClose();
      },
      (err: unknown) => {
        setBusy(false);
        setError(messageOf(err, 'It was not deleted.'));
      },
    );
  };
  return (
    <Dialog title={t.title} onClose={onClose} size="sm">
      <p>{t.body}</p>
      <ul className="cv-notes">
        <li>
          <strong>Memory taken from it stays</strong> Context keeps what a person accepted.
        </li>
        <li>
          <strong>Tasks made from it stay</strong> They keep their words, without the reference.
        </li>
      </ul>
      <p className="cv-quiet">{t.help}</p>
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
      <div className="cv-foot">
        <button type="button" className="btn" onClick={onClose} autoFocus>
          Cancel
        </button>
        <button type="button" className="btn danger pri" disabled={busy} onClick={run}>
          {busy ? 'Deleting' : 'Delete reference'}
        </button>
      </div>
    </Dialog>
  );
}
