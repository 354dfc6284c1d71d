// The inbox: everything that waits on the reader across the workspace (or one project), as cards
// acted on in place; tabs, filter, search, summary, keys, Mark all done and the Done list.
import '../../../assets/styles/inbox.css';
import { useEffect, useMemo, useRef, useState } from 'react';
import { VList, type VListHandle } from 'virtua';
import { Filter, Search } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { useFrame, useFrameInbox } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { signal } from '../../../core/prefs/signals.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { PermissionInboxCard } from '../../../agents/asks/inbox/PermissionInboxCard.tsx';
import { SecretInboxCard } from '../../../agents/asks/inbox/SecretInboxCard.tsx';
import { WatchAskCard } from '../../../agents/asks/watch/WatchAskCard.tsx';
import { parseMentions } from '../../discuss/model/mentions.ts';
import { MentionsView } from '../../discuss/views/MentionsView.tsx';
import { doneSearchText, readDoneList, type DoneCard } from '../model/done.ts';
import { readInbox, type InboxCard, type ProjectRef } from '../model/items.ts';
import { matches } from '../model/texts.ts';
import { emptyText, filterBar, filterButton, filterParts, isHidden, narrowed, NO_FILTER, shownCards, summary, tabCounts, TABS, type InboxFilter, type InboxTab } from '../model/view.ts';
import { BlockedCard, DoneCardView, MemoryCard, MentionCard, ReadyCard } from './Cards.tsx';
import { FilterMenu } from './FilterMenu.tsx';

const ref = (p: Pick<Project, 'id' | 'key' | 'name'>): ProjectRef => ({ id: p.id, key: p.key, name: p.name });

// One tab choice for the window: coming back to the inbox shows the tab left.
let windowTab: InboxTab = 'all';

export function InboxScreen({ workspace, label }: PlaceProps) {
  const frame = useFrame();
  // The inbox of one project is the same page narrowed to its key.
  const routeKey = frame.route.name === 'inbox' ? frame.route.project : undefined;
  const project = routeKey === undefined ? null : (frame.projects.find((p) => p.key === routeKey) ?? null);
  const inbox = useFrameInbox();
  const meId = frame.me.user.id;
  const projectKey = project?.key ?? null;
  const cards = useMemo(() => narrowed(readInbox(inbox), projectKey), [inbox, projectKey]);
  const offered = useMemo(() => (project ? [ref(project)] : frame.projects.filter((p) => p.status !== 'draft').map(ref)), [project, frame.projects]);

  const [tab, setTabState] = useState<InboxTab>(windowTab);
  const setTab = (t: InboxTab) => {
    windowTab = t;
    setTabState(t);
  };
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<InboxFilter>(NO_FILTER);
  const [menu, setMenu] = useState(false);
  const filterAnchor = useRef<HTMLButtonElement>(null);
  const [picked, setPicked] = useState<string | null>(null);
  const [unfolded, setUnfolded] = useState<string | null>(null);
  const list = useRef<VListHandle>(null);

  useEffect(() => {
    let live = true;
    api.inboxFilter(workspace.id).then(
      (answer) => live && setFilter({ hidden_kinds: answer.hidden_kinds ?? [], hidden_projects: answer.hidden_projects ?? [] }),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [workspace.id]);
  // The whole filter is sent; the answer replaces the local copy, which is shown at once. A failed
  // save keeps the local choice.
  const changeFilter = (next: InboxFilter) => {
    setFilter(next);
    api.setInboxFilter(workspace.id, next).then(
      (answer) => setFilter({ hidden_kinds: answer.hidden_kinds ?? [], hidden_projects: answer.hidden_projects ?? [] }),
      () => undefined,
    );
  };

  const done = useDone(workspace.id, tab === 'done', inbox);
  const doneCards = useMemo(() => narrowed(done ?? [], projectKey), [done, projectKey]);
  const parts = filterParts(filter, offered);
  const counts = tabCounts(cards);
  const shown = shownCards(cards, tab, filter, search, meId, parts > 0);
  const shownDone = doneCards.filter((c) => matches(doneSearchText(c), search));
  const visibleDone = shownDone.filter((c) => !isHidden(c, filter));
  const ids = tab === 'done' ? visibleDone.map((c) => c.id) : shown.cards.map((c) => c.id);
  const pickedId = picked !== null && ids.includes(picked) ? picked : null;
  const mentions = cards.filter((c): c is Extract<InboxCard, { type: 'mention' }> => c.type === 'mention');

  const openCard = (card: InboxCard) => {
    const key = card.project?.key;
    if (!key) return;
    switch (card.type) {
      case 'permission':
      case 'secret':
      case 'pull':
        return navigate(routes.session(workspace.slug, key, card.item.sessionId));
      case 'blocked':
      case 'ready':
        return navigate(routes.task(workspace.slug, key, card.task.number));
      case 'memory':
        return navigate(routes.view(workspace.slug, key, 'context', 'memory'));
      case 'mention':
        return navigate(routes.mentions(workspace.slug, key, card.mention.threadId));
    }
  };

  const markAllDone = () => {
    Promise.allSettled(mentions.filter((m) => m.project).map((m) => api.setMention(m.project!.id, m.mention.messageId, 'done'))).then(() => signal('inbox-changed'));
  };

  useEffect(() => {
    if (tab === 'mentions') return;
    const onKey = (e: KeyboardEvent) => {
      if (e.ctrlKey || e.metaKey || e.altKey || e.defaultPrevented) return;
      const t = e.target as HTMLElement | null;
      if (t && (t.closest('input, textarea, select, [contenteditable="true"]') || t.closest('[role="dialog"]'))) return;
      const at = pickedId === null ? -1 : ids.indexOf(pickedId);
      const move = (to: number) => {
        if (ids.length === 0) return;
        const i = Math.max(0, Math.min(ids.length - 1, to));
        setPicked(ids[i]);
        list.current?.scrollToIndex(i, { align: 'nearest' });
      };
      const key = e.key.toLowerCase();
      if (key === 'j') move(at + 1);
      else if (key === 'k') move(at < 0 ? 0 : at - 1);
      else if (key === 'r' && pickedId?.startsWith('m:')) setUnfolded(pickedId);
      else if (e.key === 'Enter' && pickedId && tab !== 'done') {
        const card = shown.cards.find((c) => c.id === pickedId);
        if (card) openCard(card);
      } else return;
      e.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  });

  // The Mentions tab is Discuss's mentions view over the inbox's mentions.
  const mentionsFeed = useMemo(
    () => ({
      data: inbox ? narrowed(parseMentions(inbox.mentions), projectKey).filter((m) => !isHidden({ kind: 'mentions', project: m.project }, filter)) : undefined,
      status: inbox ? 'ready' : 'loading',
      error: null,
      // The view sends "inbox-changed" itself after a change, which reads the inbox again.
      reload: () => Promise.resolve(),
    }),
    [inbox, projectKey, filter],
  );
  const button = filterButton(parts);
  const bar = parts > 0 ? filterBar(filter, offered, tab === 'done' ? shownDone.filter((c) => isHidden(c, filter)).map((c) => c.title) : shown.hiddenTitles) : null;
  const noMention = mentions.length === 0;

  const card = (c: InboxCard) => {
    const fold = {
      open: unfolded === c.id,
      onOpenChange: (open: boolean) => setUnfolded(open ? c.id : null),
    };
    const project = c.project ?? { id: '', key: '', name: '' };
    switch (c.type) {
      case 'permission':
        return <PermissionInboxCard item={c.item} onOpen={() => openCard(c)} />;
      case 'secret':
        return <SecretInboxCard item={c.item} meId={meId} onOpen={() => openCard(c)} />;
      case 'pull':
        return <WatchAskCard item={c.item} onOpen={() => openCard(c)} />;
      case 'blocked':
        return <BlockedCard task={c.task} project={project} meId={meId} at={c.at} {...fold} onOpenTask={() => openCard(c)} />;
      case 'ready':
        return <ReadyCard task={c.task} project={project} meId={meId} at={c.at} onOpenTask={() => openCard(c)} />;
      case 'memory':
        return <MemoryCard project={project} count={c.memory.count} tasks={c.memory.tasks} at={c.at} {...fold} onOpenContext={() => openCard(c)} />;
      case 'mention':
        return <MentionCard mention={c.mention} project={project} {...fold} />;
    }
  };

  const items: { id: string; draw: () => React.ReactNode }[] =
    tab === 'done' ? visibleDone.map((c) => ({ id: c.id, draw: () => <DoneCardView card={c} /> })) : shown.cards.map((c) => ({ id: c.id, draw: () => card(c) }));
  const empty =
    items.length === 0
      ? emptyText({
          tab,
          search,
          nothingAtAll: cards.length === 0,
          hiddenByFilter: tab === 'done' ? shownDone.length > 0 : shown.hiddenTitles.length > 0,
          workspace: workspace.name,
          doneLoaded: done !== null,
        })
      : null;
  const parts_ = tab === 'done' ? [] : summary(shown.cards);

  return (
    <PlaceView title={label}>
      <div className="ibx">
        <div className="ibx-top">
          <h2 className="ibx-heading">
            {project ? `Inbox · ${project.name}` : 'Inbox'} <span className="ibx-count">{shown.headerCount}</span>
          </h2>
          <div className="ibx-tools">
            {tab !== 'mentions' && (
            <label className="ibx-search">
              <Search size={14} aria-hidden />
              <input type="search" placeholder="Search the inbox" aria-label="Search the inbox" value={search} onChange={(e) => setSearch(e.target.value)} />
            </label>
            )}
            <button ref={filterAnchor} type="button" className={`btn sm${parts > 0 ? ' on' : ''}`} aria-label={button.label} aria-expanded={menu} onClick={() => setMenu((o) => !o)}>
              <Filter size={14} aria-hidden /> {button.text}
            </button>
            <button
              type="button"
              className="btn sm"
              aria-disabled={noMention}
              data-tip={noMention ? 'No mention is waiting' : 'Marks every mention done. Asks and questions wait for an answer.'}
              onClick={() => !noMention && markAllDone()}
            >
              Mark all done
            </button>
          </div>
        </div>
        <div className="ibx-tabs" role="tablist" aria-label="Inbox">
          {TABS.map((t) => {
            const n = t.id === 'done' ? 0 : counts[t.id];
            return (
              <button key={t.id} type="button" role="tab" aria-selected={tab === t.id} className={`ibx-tab${tab === t.id ? ' on' : ''}`} onClick={() => setTab(t.id)}>
                {t.label}
                {n > 0 && <span className="ibx-tab-n">{n}</span>}
              </button>
            );
          })}
        </div>
        {bar && (
          <div className="ibx-bar" role="group" aria-label="Filter in use">
            <span className="muted">Showing</span>
            <span className="chip">
              {bar.kinds}
              {bar.kindsFiltered && (
                <button type="button" className="link" onClick={() => changeFilter({ ...filter, hidden_kinds: [] })}>
                  Show every kind
                </button>
              )}
            </span>
            <span className="chip">
              {bar.projects}
              {bar.projectsFiltered && (
                <button type="button" className="link" onClick={() => changeFilter({ ...filter, hidden_projects: [] })}>
                  Show every project
                </button>
              )}
            </span>
            <button type="button" className="link" onClick={() => setMenu(true)}>
              Filter
            </button>
            {bar.hidden && <span className="muted">{bar.hidden}</span>}
            <button type="button" className="link" onClick={() => changeFilter(NO_FILTER)}>
              Clear
            </button>
          </div>
        )}
        {parts_.length > 0 && (
          <p className="ibx-summary">
            {parts_.map((p) => (
              <span key={p} className="ibx-summary-part">
                <span className="dot" aria-hidden />
                {p}
              </span>
            ))}
          </p>
        )}
        {tab === 'mentions' ? (
          <div className="ibx-mentions">
            <MentionsView workspace={workspace} project={project} threadId={null} mentions={mentionsFeed} />
          </div>
        ) : !inbox ? (
          <FrameState title="Loading your inbox" />
        ) : empty ? (
          <FrameState title={empty.title} detail={empty.text} />
        ) : (
          <VList ref={list} className="ibx-list" data={items}>
            {(item) => (
              <div
                key={item.id}
                className={`ibx-item${pickedId === item.id ? ' picked' : ''}`}
                onMouseEnter={() => setPicked(item.id)}
                onClick={() => setPicked(item.id)}
              >
                <ErrorBoundary resetKey={item.id} fallback={() => <p className="err ibx-broken">This card could not be shown.</p>}>
                  {item.draw()}
                </ErrorBoundary>
              </div>
            )}
          </VList>
        )}
      </div>
      {menu && (
        <FilterMenu
          anchor={filterAnchor.current}
          cards={tab === 'done' ? doneCards : cards}
          offered={offered}
          filter={filter}
          onChange={changeFilter}
          onClose={() => setMenu(false)}
        />
      )}
    </PlaceView>
  );
}

/** The Done list, read while the Done tab is shown and again whenever the inbox changes. */
function useDone(workspaceId: string, shown: boolean, inbox: unknown): DoneCard[] | null {
  const [done, setDone] = useState<{ id: string; cards: DoneCard[] } | null>(null);
  useEffect(() => {
    if (!shown) return;
    let live = true;
    api.done(workspaceId).then(
      (answer) => live && setDone({ id: workspaceId, cards: readDoneList(answer) }),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [workspaceId, shown, inbox]);
  return done?.id === workspaceId ? done.cards : null;
}
