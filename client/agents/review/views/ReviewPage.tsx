// The review of a session's branch: the file tree, every changed file with its comment threads,
// and the ways out (ask for changes, a pull request, merge, throw away).
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ArrowLeft, MoreHorizontal } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { useLook } from '../../../core/frame/look.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { AppLink } from '../../../core/routes/AppLink.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { DiffList, preloadDiff, type DiffListHandle } from '../../../core/ui/diff/index.tsx';
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import {
  agentLabel,
  askedForChangesToast,
  askForChangesAction,
  baseName,
  FALLBACK,
  mayThrowAway,
  mergeAction,
  pullRequestAction,
  THROWN_AWAY,
} from '../model/actions.ts';
import { parsePatch, totals } from '../model/patch.ts';
import { asksAgent, isOpen, readReview, threadsOf, type Review, type Thread } from '../model/review.ts';
import type { ReviewSession } from '../model/session.ts';
import { FileHead } from './FileHead.tsx';
import { listFiles, type OpenBox } from './list-files.tsx';
import { FileTree } from './FileTree.tsx';
import { MergeDialog } from './MergeDialog.tsx';
import { ThrowAwayDialog } from './ThrowAwayDialog.tsx';
import { OPENING, useReview } from './use-review.ts';
import '../../../assets/styles/review.css';

export const NOTHING_CHANGED = 'Nothing changed on the branch yet, so there is nothing to review.';

const failure = (e: unknown) => (e instanceof Error && e.message ? e.message : FALLBACK);

export function ReviewPage({ workspace, project, view }: PlaceProps) {
  const sessionId = view?.view === 'review' ? view.sessionId : '';
  useEffect(() => {
    void preloadDiff();
  }, []);
  const data = useReview(sessionId);
  if (!project) return null;
  if (data.status === 'failed' && !data.session) {
    return (
      <PlaceView title="Review">
        <FrameState title={data.error ?? ''} tone="fail" />
      </PlaceView>
    );
  }
  if (!data.session || (!data.review && data.status !== 'failed')) {
    return (
      <PlaceView title="Review">
        <FrameState title={OPENING} />
      </PlaceView>
    );
  }
  if (!data.review) {
    return (
      <PlaceView title="Review">
        <FrameState title={data.error ?? ''} tone="fail" />
      </PlaceView>
    );
  }
  return (
    <LoadedReview
      key={sessionId}
      slug={workspace.slug}
      project={project}
      session={data.session}
      patch={data.events.patch ?? ''}
      drafts={data.events.drafts}
      review={data.review}
      setReview={data.setReview}
    />
  );
}

function LoadedReview({ slug, project, session, patch, drafts, review, setReview }: {
  slug: string;
  project: Project;
  session: ReviewSession;
  patch: string;
  drafts: { at: string; checks: { command: string; result: string; passed: boolean }[] }[];
  review: Review;
  setReview: (r: Review) => void;
}) {
  const frame = useFrame();
  const meId = frame.me.user.id;
  const dark = useLook().shown === 'dusk';
  const files = useMemo(() => parsePatch(patch), [patch]);
  const sum = useMemo(() => totals(files), [files]);
  const threads = useMemo(() => threadsOf(review.comments), [review.comments]);
  const byPath = useMemo(() => {
    const map = new Map<string, Thread[]>();
    for (const t of threads) map.set(t.root.path, [...(map.get(t.root.path) ?? []), t]);
    return map;
  }, [threads]);
  const open = threads.filter(isOpen).length;
  const agent = agentLabel(session, session.agent);

  const [layout, setLayout] = useState<'unified' | 'split'>('unified');
  const [filter, setFilter] = useState('');
  const [folded, setFolded] = useState<ReadonlySet<string>>(() => new Set(review.viewed));
  // A mark shows at once; the server's answer then replaces the review.
  const [marks, setMarks] = useState<ReadonlyMap<string, boolean>>(new Map());
  const [selected, setSelected] = useState<string | null>(null);
  const [box, setBox] = useState<OpenBox | null>(null);
  const [busy, setBusy] = useState(false);
  const [dialog, setDialog] = useState<'merge' | 'throw' | null>(null);
  const [menu, setMenu] = useState<HTMLElement | null>(null);
  const list = useRef<DiffListHandle>(null);

  const viewed = useMemo(() => {
    const set = new Set(review.viewed);
    for (const [path, on] of marks) {
      if (on) set.add(path);
      else set.delete(path);
    }
    return set;
  }, [review.viewed, marks]);

  const latestChecks = drafts.length ? drafts[drafts.length - 1].checks : [];

  /** Runs one action at a time; a failure shows the server's message in a red toast. */
  const act = useCallback(async <T,>(work: () => Promise<T>): Promise<T | null> => {
    setBusy(true);
    try {
      return await work();
    } catch (e) {
      notice({ tone: 'red', title: failure(e) });
      return null;
    } finally {
      setBusy(false);
    }
  }, []);

  const onViewed = useCallback(
    (path: string, on: boolean) => {
      setMarks((m) => new Map(m).set(path, on));
      setFolded((f) => {
        const next = new Set(f);
        if (on) next.add(path);
        else next.delete(path);
        return next;
      });
      api.reviewViewed(session.id, path, on).then(
        (answer) => {
          setReview(readReview(answer));
          setMarks((m) => {
            const next = new Map(m);
            next.delete(path);
            return next;
          });
        },
        (e: unknown) => {
          notice({ tone: 'red', title: failure(e) });
          setMarks((m) => {
            const next = new Map(m);
            next.delete(path);
            return next;
          });
        },
      );
    },
    [session.id, setReview],
  );

  const onFold = useCallback((path: string) => {
    setFolded((f) => {
      const next = new Set(f);
      if (next.has(path)) next.delete(path);
      else next.add(path);
      return next;
    });
  }, []);

  const onComment = useCallback(
    async (at: OpenBox, body: string) => {
      const answer = await act(() =>
        api.reviewComment(session.id, { path: at.path, line: at.line, start_line: at.start, parent_id: null, body, ask_agent: asksAgent(body, review.may_ask) }),
      );
      if (!answer) return false;
      setReview(readReview(answer));
      setBox(null);
      return true;
    },
    [act, session.id, review.may_ask, setReview],
  );

  const threadActions = useMemo(
    () => ({
      reply: async (t: Thread, body: string) => {
        const answer = await act(() =>
          api.reviewComment(session.id, { path: t.root.path, line: t.root.line, parent_id: t.root.id, body, ask_agent: asksAgent(body, review.may_ask) }),
        );
        if (answer) setReview(readReview(answer));
        return !!answer;
      },
      resolve: (t: Thread, resolved: boolean) => {
        void act(() => api.reviewResolve(session.id, t.root.id, resolved)).then((answer) => answer && setReview(readReview(answer)));
      },
    }),
    [act, session.id, review.may_ask, setReview],
  );

  const select = (path: string) => {
    setSelected(path);
    setFolded((f) => {
      if (!f.has(path)) return f;
      const next = new Set(f);
      next.delete(path);
      return next;
    });
    requestAnimationFrame(() => list.current?.scrollTo(path));
  };

  const shown = useMemo(
    () => listFiles(files, folded, viewed, byPath, { mayAsk: review.may_ask, agentName: agent, drafts, busy, actions: threadActions, box, onBox: setBox, onComment }),
    [files, folded, viewed, byPath, review.may_ask, agent, drafts, busy, threadActions, box, onComment],
  );
  const byName = useMemo(() => new Map(files.map((f) => [f.path, f])), [files]);
  const header = useCallback(
    (path: string) => {
      const file = byName.get(path);
      return file ? <FileHead file={file} folded={folded.has(path)} viewed={viewed.has(path)} onFold={onFold} onViewed={onViewed} /> : null;
    },
    [byName, folded, viewed, onFold, onViewed],
  );
  const openAt = useCallback((path: string, line: number) => setBox({ path, start: line, line }), []);
  const openRange = useCallback((path: string, start: number, line: number) => setBox({ path, start, line }), []);

  const ask = askForChangesAction(session, meId, open, agent);
  const pull = pullRequestAction(session, meId, files.length, agent);
  const merge = mergeAction(session, meId, files.length);
  const base = baseName(session);
  const toSession = () => navigate(routes.session(slug, project.key, session.id));

  const askForChanges = () =>
    void act(() => api.askForChanges(session.id)).then((answer) => {
      if (!answer) return;
      setReview(readReview(answer));
      notice(askedForChangesToast(open, agent));
    });
  const askForPull = () =>
    void act(() => api.askForPullRequest(session.id)).then((answer) => {
      if (answer === null) return;
      notice({ title: `Asked ${agent} to open a pull request`, detail: 'Its link will be in the session.', action: { label: 'Open', run: toSession } });
    });

  const tools = (
    <>
      <span className="pill plain">Review</span>
      <span className="rv-sum">
        <span className="add">+{sum.added}</span> <span className="del">−{sum.removed}</span>
      </span>
      <Segmented
        label="Diff layout"
        size="sm"
        value={layout}
        onChange={setLayout}
        options={[
          { value: 'unified', label: 'Unified' },
          { value: 'split', label: 'Split' },
        ]}
      />
      <button type="button" className="btn sm" disabled={!ask.enabled || busy} data-tip={ask.tip} onClick={askForChanges}>
        Ask for changes
      </button>
      {pull.shown && (
        <button type="button" className={`btn sm${merge.shown ? '' : ' pri'}`} disabled={!pull.enabled || busy} data-tip={pull.tip} onClick={askForPull}>
          Create pull request
        </button>
      )}
      {merge.shown && (
        <button type="button" className="btn pri sm" disabled={!merge.enabled || busy} data-tip={merge.tip} onClick={() => setDialog('merge')}>
          Merge into {base}
        </button>
      )}
      <button type="button" className="icon-btn" aria-label="Review menu" aria-haspopup="menu" onClick={(e) => setMenu(menu ? null : e.currentTarget)}>
        <MoreHorizontal size={16} aria-hidden />
      </button>
      {menu && (
        <Menu
          anchor={menu}
          label="Review menu"
          onClose={() => setMenu(null)}
          entries={[
            { label: 'Open the session', run: toSession },
            {
              label: 'Copy link',
              run: () => {
                const link = new URL(routes.sessionReview(slug, project.key, session.id), window.location.href).toString();
                void navigator.clipboard?.writeText(link).then(() => notice({ title: 'Link copied' }), () => notice({ tone: 'red', title: FALLBACK }));
              },
            },
            ...(mayThrowAway(session, meId) ? [{ label: 'Throw away the work', danger: true, run: () => setDialog('throw') }] : []),
          ]}
        />
      )}
    </>
  );

  const lead = (
    <AppLink className="back" to={routes.session(slug, project.key, session.id)} aria-label="Back to the session">
      <ArrowLeft size={13} aria-hidden />
      <span className="muted">Sessions</span>
    </AppLink>
  );

  return (
    <PlaceView title={session.title} lead={lead} tools={tools}>
      {files.length === 0 ? (
        <FrameState title={NOTHING_CHANGED} />
      ) : (
        <div className="rv">
          <FileTree files={files} filter={filter} onFilter={setFilter} selected={selected} onSelect={select} viewed={viewed} open={open} checks={latestChecks} />
          <div className="rv-main">
            <DiffList ref={list} className="rv-scroll" files={shown} layout={layout} dark={dark} header={header} onLineNumber={openAt} onRange={openRange} />
          </div>
        </div>
      )}
      {dialog === 'merge' && (
        <MergeDialog
          session={session}
          totals={sum}
          onClose={() => setDialog(null)}
          onMerged={(toast) => {
            setDialog(null);
            notice(toast);
            toSession();
          }}
          onAsked={(next, continued) => {
            setDialog(null);
            if (continued) navigate(routes.sessionReview(slug, project.key, next));
            else {
              notice({ title: 'Asked the agent to fix it', detail: 'Merge again once it says it can.' });
              toSession();
            }
          }}
        />
      )}
      {dialog === 'throw' && (
        <ThrowAwayDialog
          session={session}
          onClose={() => setDialog(null)}
          onDone={() => {
            setDialog(null);
            notice(THROWN_AWAY(session));
            toSession();
          }}
        />
      )}
    </PlaceView>
  );
}

