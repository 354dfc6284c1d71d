// The side panel: the open reference (its picture, line, note, actions and comments) or the
// Canvas activity.
import { useState } from 'react';
import { messageOf } from '../../../core/account/use-load.ts';
import { api } from '../../../core/api/catalogue.ts';
import { firstName } from '../../../core/format/people.ts';
import { relativeTime } from '../../../core/format/time.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { memoryText, panelActions, type ActionId } from '../model/actions.ts';
import type { CanvasTask, Reference, ReferenceComment } from '../model/reference.ts';
import { activityActor, activityText, displayTitle, panelLine, panelTitle } from '../model/words.ts';
import { Picture } from './ReferenceCard.tsx';
import { TaskMenu } from './TaskMenu.tsx';
import { useCanvasActivity, useReferenceComments } from './use-canvas-data.ts';

export interface PanelProps {
  projectId: string;
  projectName: string;
  draft: boolean;
  readerId: string | null;
  admin: boolean;
  open: Reference | null;
  counts: { references: number; docs: number };
  tasks: CanvasTask[] | null;
  onChanged: () => void;
  onRead: (r: Reference) => void;
  onAsk: (r: Reference) => void;
  onMakeTask: (r: Reference) => void;
  onDelete: (r: Reference) => void;
  onCopyLink: (url: string, done: string) => void;
}

export function CanvasPanel(props: PanelProps) {
  const [side, setSide] = useState<'reference' | 'activity'>('reference');
  return (
    <div className="cv-panel">
      <div className="seg sm" role="tablist" aria-label="Canvas panel">
        <button type="button" role="tab" aria-selected={side === 'reference'} className={side === 'reference' ? 'on' : ''} onClick={() => setSide('reference')}>
          Reference
        </button>
        <button type="button" role="tab" aria-selected={side === 'activity'} className={side === 'activity' ? 'on' : ''} onClick={() => setSide('activity')}>
          Activity
        </button>
      </div>
      <ErrorBoundary resetKey={`${side}-${props.open?.id ?? ''}`} fallback={() => <p className="err">This could not be shown.</p>}>
        {side === 'activity' ? <Activity projectId={props.projectId} readerId={props.readerId} /> : props.open ? <ReferenceSide key={props.open.id} {...props} r={props.open} /> : <Nothing counts={props.counts} />}
      </ErrorBoundary>
    </div>
  );
}

function Nothing({ counts }: { counts: { references: number; docs: number } }) {
  return (
    <div className="cv-quiet-box">
      <p>Pick a reference to read what was kept of it, its comments, and where it is filed.</p>
      <p className="cv-quiet">
        {counts.references} reference{counts.references === 1 ? '' : 's'} and {counts.docs} doc{counts.docs === 1 ? '' : 's'} on this Canvas.
      </p>
    </div>
  );
}

function ReferenceSide(props: PanelProps & { r: Reference }) {
  const { r, projectId, readerId } = props;
  const [error, setError] = useState<string | null>(null);
  const [menu, setMenu] = useState<HTMLElement | null>(null);
  const [busy, setBusy] = useState<ActionId | null>(null);
  const actions = panelActions(r, { id: readerId, draft: props.draft, admin: props.admin });
  const title = displayTitle(r);

  const change = (id: ActionId, call: () => Promise<unknown>, done: string, failed: string) => {
    setBusy(id);
    setError(null);
    call().then(
      () => {
        setBusy(null);
        notice({ title: done });
        props.onChanged();
      },
      (err: unknown) => {
        setBusy(null);
        setError(messageOf(err, failed));
      },
    );
  };

  const run = (id: ActionId, anchor: HTMLElement) => {
    switch (id) {
      case 'memory':
        return change(id, () => api.referenceToMemory(projectId, r.id, memoryText(r, title)), 'Sent to Context for review', 'It was not sent to Context.');
      case 'file':
        return setMenu(anchor);
      case 'copy':
        return props.onCopyLink(r.url, 'Link copied');
      case 'read':
        return props.onRead(r);
      case 'ask':
        return props.onAsk(r);
      case 'task':
        return props.onMakeTask(r);
      case 'share':
        return change(id, () => api.shareReference(projectId, r.id), 'Shown to the team', 'It was not shown to the team.');
      case 'delete':
        return props.onDelete(r);
    }
  };

  return (
    <article className="cv-ref" aria-label={panelTitle(r)}>
      <button type="button" className="cv-ref-pic" onClick={() => props.onRead(r)} title="Read the copy kept">
        <Picture r={r} />
      </button>
      <h2 className="cv-ref-title">{panelTitle(r)}</h2>
      <p className="cv-quiet cv-ref-line">{panelLine(r, readerId)}</p>
      {r.note && <blockquote className="cv-note">“{r.note}”</blockquote>}
      <div className="cv-actions">
        {actions
          .filter((a) => !a.hidden)
          .map((a) => (
            <button
              key={a.id}
              type="button"
              className={`btn sm${a.id === 'delete' ? ' danger' : ''}`}
              disabled={a.refused !== null || busy === a.id}
              title={a.refused ?? a.tip}
              onClick={(e) => run(a.id, e.currentTarget)}
            >
              {a.label}
            </button>
          ))}
      </div>
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
      <Comments projectId={projectId} r={r} readerId={readerId} projectName={props.projectName} onPosted={props.onChanged} />
      {menu && (
        <TaskMenu
          anchor={menu}
          tasks={props.tasks}
          current={r.task?.number ?? null}
          onPick={(n) => {
            if (n === (r.task?.number ?? null)) return;
            change('file', () => api.fileReference(projectId, r.id, n), n === null ? 'Taken out of its task' : 'Filed', 'It was not filed.');
          }}
          onClose={() => setMenu(null)}
        />
      )}
    </article>
  );
}

function Comments({ projectId, r, readerId, projectName, onPosted }: { projectId: string; r: Reference; readerId: string | null; projectName: string; onPosted: () => void }) {
  const loaded = useReferenceComments(projectId, r.id);
  const [added, setAdded] = useState<ReferenceComment[]>([]);
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const list = loaded.data?.comments ?? [];
  const shown = [...list, ...added.filter((a) => !list.some((c) => c.id === a.id))];
  const post = () => {
    const body = text.trim();
    if (!body || busy) return;
    setBusy(true);
    api.commentOnReference(projectId, r.id, body).then(
      (answer) => {
        const a = (answer ?? {}) as Record<string, unknown>;
        if (typeof a.id === 'string') setAdded((x) => [...x, { id: a.id as string, author: (a.author as ReferenceComment['author']) ?? null, body: String(a.body ?? body), created_at: String(a.created_at ?? '') }]);
        setText('');
        setBusy(false);
        onPosted();
      },
      (err: unknown) => {
        setBusy(false);
        notice({ tone: 'red', title: 'The comment was not posted', detail: messageOf(err, 'Something went wrong.') });
      },
    );
  };
  return (
    <section className="cv-comments-box" aria-label="Comments">
      <h3>
        Comments <span className="cv-count">{shown.length}</span> <span className="cv-quiet">{r.shared_at ? `everyone in ${projectName}` : 'only you'}</span>
      </h3>
      {loaded.status === 'loading' && !loaded.data ? (
        <p className="cv-quiet">Reading the comments</p>
      ) : loaded.error ? (
        <p className="err">{loaded.error}</p>
      ) : (
        <ul className="cv-comment-list">
          {shown.map((c) => (
            <li key={c.id}>
              <strong>{c.author?.id === readerId ? 'You' : firstName(c.author?.display_name ?? '') || 'Someone'}</strong> <span className="cv-quiet">{relativeTime(c.created_at)}</span>
              <p>{c.body}</p>
            </li>
          ))}
        </ul>
      )}
      <input
        className="inp sm"
        placeholder="Comment"
        aria-label="Comment"
        value={text}
        disabled={busy}
        maxLength={4000}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            post();
          }
        }}
      />
    </section>
  );
}

function Activity({ projectId, readerId }: { projectId: string; readerId: string | null }) {
  const loaded = useCanvasActivity(projectId);
  if (!loaded.data) return loaded.error ? <p className="err">{loaded.error}</p> : <p className="cv-quiet">Reading what happened</p>;
  if (loaded.data.items.length === 0) return <p className="cv-quiet">Nothing has happened on the Canvas yet.</p>;
  return (
    <ul className="cv-activity">
      {loaded.data.items.map((i) => (
        <li key={i.seq}>
          <span>
            <strong>{activityActor(i.actor, readerId)}</strong> {activityText(i)}
          </span>
          <span className="cv-quiet">{relativeTime(i.created_at)}</span>
        </li>
      ))}
    </ul>
  );
}
