// The Canvas tab: the header (count, Board/List, kind filter, search, add), the board or the list,
// the ask bar, and the side panel with the open reference or the activity.
import '../../../assets/styles/canvas.css';
import { ChevronDown, Filter, MoreHorizontal, Plus, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { openNewTask } from '../../../core/frame/new-task-event.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { prefs, type CanvasLayout } from '../../../core/prefs/preferences.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { taskFromReference } from '../model/actions.ts';
import { buildFrames, canvasCount, KIND_GROUPS, kindCounts, shownReferences, type KindGroup } from '../model/frames.ts';
import type { Reference } from '../model/reference.ts';
import { displayTitle, isSingleWebAddress } from '../model/words.ts';
import { AskBar } from './AskBar.tsx';
import { Board } from './Board.tsx';
import { CanvasList } from './CanvasList.tsx';
import { AddReferenceDialog, CopyDialog, DeleteDialog } from './dialogs.tsx';
import { CanvasPanel } from './ReferencePanel.tsx';
import { useCanvasData } from './use-canvas-data.ts';
import { api } from '../../../core/api/catalogue.ts';
import { messageOf } from '../../../core/account/use-load.ts';

type Open = { kind: 'add'; url: string } | { kind: 'copy'; r: Reference } | { kind: 'delete'; r: Reference } | null;

function copyText(text: string, done: string): void {
  navigator.clipboard.writeText(text).then(
    () => notice({ title: done }),
    () => notice({ tone: 'red', title: 'Could not copy the link' }),
  );
}

export function CanvasTab({ workspace, project, view }: PlaceProps) {
  const frame = useFrame();
  const { setPanelDetails } = frame;
  const projectId = project?.id ?? '';
  const key = project?.key ?? '';
  const draft = project?.status === 'draft';
  const readerId = frame.me.user.id;
  const admin = workspace.role === 'admin';
  const data = useCanvasData(projectId, draft);
  const [layout, setLayout] = useState<CanvasLayout>(() => prefs.canvasView());
  const [kinds, setKinds] = useState<Set<KindGroup>>(new Set());
  const [search, setSearch] = useState('');
  const [picked, setPicked] = useState<Set<string>>(new Set());
  const routeRef = view && view.view === 'canvas' ? (view.referenceId ?? null) : null;
  const [openId, setOpenId] = useState<string | null>(routeRef);
  const [dialog, setDialog] = useState<Open>(null);
  const [menu, setMenu] = useState<{ anchor: HTMLElement; which: 'more' | 'kinds' } | null>(null);
  const [fileError, setFileError] = useState<string | null>(null);
  const askBox = useRef<HTMLTextAreaElement>(null);
  const [kindQuery, setKindQuery] = useState('');

  useEffect(() => setOpenId(routeRef), [routeRef]);

  const refs = useMemo(() => data.data?.references ?? [], [data.data]);
  const shown = useMemo(() => shownReferences(refs, kinds, search), [refs, kinds, search]);
  const frames = useMemo(
    () => buildFrames(shown.refs, data.data?.tasks ?? [], data.data?.reports ?? [], data.data?.decisions ?? [], shown.withRecord),
    [shown, data.data],
  );
  const reports = data.data?.reports ?? [];
  const decisions = data.data?.decisions ?? [];
  const total = canvasCount(refs, reports, decisions);
  const counts = kindCounts(refs);
  const open = refs.find((r) => r.id === openId) ?? null;
  const pickedRefs = refs.filter((r) => picked.has(r.id));
  const nothingAtAll = refs.length === 0 && reports.length === 0 && decisions.length === 0;

  const openRef = useCallback(
    (r: Reference | null) => {
      setOpenId(r?.id ?? null);
      navigate(r ? routes.reference(workspace.slug, key, r.id) : routes.project(workspace.slug, key, 'canvas'), { replace: true });
      if (r) frame.showDetails();
    },
    [workspace.slug, key, frame],
  );

  const pick = (r: Reference, add: boolean) => {
    setPicked((p) => {
      if (!add) return new Set([r.id]);
      const next = new Set(p);
      if (next.has(r.id)) next.delete(r.id);
      else next.add(r.id);
      return next;
    });
    if (!add) openRef(r);
  };

  const file = (r: Reference, task: number | null) => {
    setFileError(null);
    api.fileReference(projectId, r.id, task).then(
      () => {
        notice({ title: task === null ? 'Taken out of its task' : 'Filed' });
        void data.reload();
      },
      (err: unknown) => setFileError(messageOf(err, 'It was not filed.')),
    );
  };

  // Pasting a single web address anywhere outside fields and dialogs opens "Add a reference".
  useEffect(() => {
    const paste = (e: ClipboardEvent) => {
      const target = e.target as HTMLElement | null;
      if (target?.closest?.('input, textarea, [contenteditable="true"], [contenteditable=""], .dlg-back')) return;
      if (document.querySelector('.dlg-back')) return;
      const text = e.clipboardData?.getData('text/plain') ?? '';
      if (!isSingleWebAddress(text)) return;
      e.preventDefault();
      setDialog({ kind: 'add', url: text.trim() });
    };
    document.addEventListener('paste', paste);
    return () => document.removeEventListener('paste', paste);
  }, []);

  const panel = (
    <CanvasPanel
      projectId={projectId}
      projectName={project?.name ?? ''}
      draft={draft}
      readerId={readerId}
      admin={admin}
      open={open}
      counts={{ references: refs.length, docs: reports.length + decisions.length }}
      tasks={data.data ? data.data.tasks : null}
      onChanged={() => void data.reload()}
      onRead={(r) => setDialog({ kind: 'copy', r })}
      onAsk={(r) => {
        setLayout('board');
        prefs.setCanvasView('board');
        setPicked((p) => new Set([...p, r.id]));
        setTimeout(() => askBox.current?.focus(), 0);
      }}
      onMakeTask={(r) => {
        const t = taskFromReference(r, displayTitle(r));
        openNewTask({ projectId, title: t.title, description: t.description, referenceId: r.id });
      }}
      onDelete={(r) => setDialog({ kind: 'delete', r })}
      onCopyLink={copyText}
    />
  );
  useEffect(() => {
    setPanelDetails({ label: 'Reference', title: 'Canvas', content: panel });
    // The panel is drawn again when what it shows changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, refs, reports.length, decisions.length, draft, data.data, setPanelDetails]);
  useEffect(() => () => setPanelDetails(null), [setPanelDetails]);

  const kindEntries: MenuEntry[] = KIND_GROUPS.filter((g) => g.label.toLowerCase().includes(kindQuery.trim().toLowerCase())).map((g) => ({
    label: g.label,
    note: String(counts[g.id]),
    checked: kinds.has(g.id),
    stays: true,
    run: () =>
      setKinds((k) => {
        const next = new Set(k);
        if (next.has(g.id)) next.delete(g.id);
        else next.add(g.id);
        return next;
      }),
  }));
  const moreEntries: MenuEntry[] = [
    { label: 'Add a reference from a link', run: () => setDialog({ kind: 'add', url: '' }) },
    { label: 'Let go of what is picked', disabled: picked.size === 0, run: () => setPicked(new Set()) },
    { label: 'Copy link', run: () => copyText(location.href, 'Copied the link') },
  ];
  const kindNames = KIND_GROUPS.filter((g) => kinds.has(g.id)).map((g) => g.label);

  if (!project) return null;
  return (
    <div className="cv-page">
      <header className="cv-head">
        <h1 className="cv-h1">
          Canvas <span className="cv-count">{total}</span>
        </h1>
        <Segmented<CanvasLayout>
          label="Canvas view"
          size="sm"
          options={[
            { value: 'board', label: 'Board' },
            { value: 'list', label: 'List' },
          ]}
          value={layout}
          onChange={(v) => {
            setLayout(v);
            prefs.setCanvasView(v);
          }}
        />
        <button type="button" className="btn sm" aria-label="Filter references" title="Filter references" onClick={(e) => setMenu({ anchor: e.currentTarget, which: 'kinds' })}>
          <Filter size={14} /> <ChevronDown size={12} />
        </button>
        <input className="inp sm cv-search" type="search" placeholder="Search the Canvas" aria-label="Search the Canvas" value={search} onChange={(e) => setSearch(e.target.value)} />
        <span className="cv-grow" />
        <button type="button" className="btn pri sm" onClick={() => setDialog({ kind: 'add', url: '' })}>
          <Plus size={14} /> Add a reference
        </button>
        <button type="button" className="btn ghost sm" aria-label="More" onClick={(e) => setMenu({ anchor: e.currentTarget, which: 'more' })}>
          <MoreHorizontal size={15} />
        </button>
      </header>
      {kinds.size > 0 && (
        <div className="cv-filterbar" aria-label="Kind filter">
          <span className="cv-chip">Kind</span>
          <span>{kinds.size === 1 ? 'is' : 'is any of'}</span>
          <span className="cv-chip">{kindNames.join(', ')}</span>
          <button type="button" className="btn ghost sm" aria-label="Remove the kind filter" title="Remove the kind filter" onClick={() => setKinds(new Set())}>
            <X size={13} />
          </button>
          <span className="cv-quiet">
            {shown.refs.length} of {refs.length} reference{refs.length === 1 ? '' : 's'}
          </span>
        </div>
      )}
      {fileError && (
        <p className="err cv-line-err" role="alert">
          {fileError}
        </p>
      )}
      <ErrorBoundary resetKey={layout} fallback={() => <p className="err">The Canvas could not be shown.</p>}>
        <div className="cv-body">
          {data.status === 'loading' && !data.data ? (
            <p className="cv-quiet cv-pad">Reading the Canvas</p>
          ) : data.error && !data.data ? (
            <p className="err cv-pad">{data.error}</p>
          ) : layout === 'board' ? (
            <Board
              frames={frames}
              empty={nothingAtAll}
              readerId={readerId}
              picked={picked}
              onPick={pick}
              onLetGo={() => setPicked(new Set())}
              onFile={file}
              onOpenTask={(n) => navigate(routes.task(workspace.slug, key, n))}
              onOpenReport={(id) => navigate(routes.report(workspace.slug, key, id))}
              onOpenDecisions={() => navigate(routes.view(workspace.slug, key, 'context', 'decisions'))}
            />
          ) : (
            <CanvasList
              frames={frames}
              empty={refs.length === 0}
              readerId={readerId}
              openId={openId}
              onOpen={(r) => openRef(r)}
              onOpenTask={(n) => navigate(routes.task(workspace.slug, key, n))}
              onOpenReport={(id) => navigate(routes.report(workspace.slug, key, id))}
              onOpenDecisions={() => navigate(routes.view(workspace.slug, key, 'context', 'decisions'))}
              onCopy={(url) => copyText(url, 'Copied the link')}
              taskAddress={(n) => routes.task(workspace.slug, key, n)}
            />
          )}
        </div>
      </ErrorBoundary>
      {layout === 'board' && (
        <AskBar
          ref={askBox}
          projectId={projectId}
          draft={draft}
          picked={pickedRefs}
          onLetGo={() => setPicked(new Set())}
          onStarted={(id) => navigate(routes.session(workspace.slug, key, id))}
        />
      )}
      {menu?.which === 'more' && <Menu anchor={menu.anchor} label="More" entries={moreEntries} onClose={() => setMenu(null)} />}
      {menu?.which === 'kinds' && (
        <Menu
          anchor={menu.anchor}
          label="Filter references"
          header={<input className="inp sm" placeholder="Find a kind" aria-label="Find a kind" value={kindQuery} onChange={(e) => setKindQuery(e.target.value)} onKeyDown={(e) => e.stopPropagation()} />}
          entries={kindEntries}
          onClose={() => {
            setMenu(null);
            setKindQuery('');
          }}
        />
      )}
      {dialog?.kind === 'add' && (
        <AddReferenceDialog
          projectId={projectId}
          draft={draft}
          tasks={data.data ? data.data.tasks : null}
          initialUrl={dialog.url}
          onAdded={(r) => {
            void data.reload().then(() => openRef(r));
          }}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === 'copy' && <CopyDialog r={dialog.r} onClose={() => setDialog(null)} />}
      {dialog?.kind === 'delete' && (
        <DeleteDialog
          projectId={projectId}
          r={dialog.r}
          readerId={readerId}
          onDeleted={() => {
            setPicked((p) => {
              const next = new Set(p);
              next.delete(dialog.r.id);
              return next;
            });
            openRef(null);
            void data.reload();
          }}
          onClose={() => setDialog(null)}
        />
      )}
    </div>
  );
}
