// The Context page: what every agent of the project is told (memory, instructions, decisions) and
// the side panel that shows it in the order a new session reads it.
import { BookOpen, Link2, MoreHorizontal, Pencil, User, Users } from 'lucide-react';
import { useMemo, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project, Workspace } from '../../../core/api/types.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../../core/frame/PlaceView.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { codeSpans, groupMemory, keptFacts, memoryOrigin, SOURCE_LABELS } from '../model/context-rules.ts';
import type { MemoryEntry, MemorySource } from '../model/read.ts';
import { AgentPanel } from './AgentPanel.tsx';
import { DecisionsView } from './DecisionsView.tsx';
import { EditMemoryDialog, RecordDecisionDialog, WriteMemoryDialog } from './dialogs.tsx';
import { InstructionsView } from './InstructionsView.tsx';
import { failure, useMemory } from './use-record.ts';
import '../../../assets/styles/record.css';

type ContextView = 'memory' | 'instructions' | 'decisions';
const VIEWS = [
  { value: 'memory' as const, label: 'Memory' },
  { value: 'instructions' as const, label: 'Instructions' },
  { value: 'decisions' as const, label: 'Decisions' },
];

export function ContextTab({ workspace, project, view, label }: PlaceProps) {
  if (!project) return <PlaceView title={label} />;
  const item = view?.view === 'context' ? view.item : undefined;
  const first: ContextView = item === 'instructions' || item === 'decisions' ? item : 'memory';
  return <Context key={project.id} workspace={workspace} project={project} first={first} />;
}

function Context({ workspace, project, first }: { workspace: Workspace; project: Project; first: ContextView }) {
  const [shown, setShown] = useState<ContextView>(first);
  const [dialog, setDialog] = useState<'memory' | 'decision' | null>(null);
  const [editing, setEditing] = useState(false);
  const [menu, setMenu] = useState(false);
  const more = useRef<HTMLButtonElement>(null);
  const entries = [
    ...(shown !== 'memory' ? [{ label: 'Add a memory line', run: () => setDialog('memory' as const) }] : []),
    ...(shown !== 'decisions' ? [{ label: 'Record a decision', run: () => setDialog('decision' as const) }] : []),
    ...(shown !== 'instructions'
      ? [
          {
            label: 'Edit the instructions',
            run: () => {
              setShown('instructions');
              setEditing(true);
            },
          },
        ]
      : []),
    { label: 'Every change, in History', run: () => navigate(routes.project(workspace.slug, project.key, 'history')) },
    {
      label: 'Copy link',
      run: () => void navigator.clipboard?.writeText(window.location.href).then(() => notice({ title: 'Copied the link' }), () => undefined),
    },
  ];
  return (
    <PlaceView
      title="Context"
      tools={
        <>
          <Segmented label="Context views" options={VIEWS} value={shown} onChange={setShown} size="sm" />
          <button ref={more} type="button" className="btn ghost sm" aria-label="More" onClick={() => setMenu(true)}>
            <MoreHorizontal size={16} />
          </button>
          {menu && more.current && (
            <Menu anchor={more.current} label="More" onClose={() => setMenu(false)} entries={entries} />
          )}
        </>
      }
    >
      <div className="rec-page">
        <main className="rec-main">
          <ErrorBoundary resetKey={shown} fallback={() => <FrameState tone="fail" title="Something went wrong." />}>
            {shown === 'memory' && <MemoryView project={project} onAdd={() => setDialog('memory')} />}
            {shown === 'instructions' && <InstructionsView project={project} editing={editing} setEditing={setEditing} />}
            {shown === 'decisions' && <DecisionsView project={project} onRecord={() => setDialog('decision')} />}
          </ErrorBoundary>
        </main>
        <aside className="rec-side">
          <ErrorBoundary fallback={() => <FrameState tone="fail" title="Something went wrong." />}>
            <AgentPanel workspace={workspace} project={project} />
          </ErrorBoundary>
        </aside>
      </div>
      {dialog === 'memory' && <WriteMemoryDialog project={project} onClose={() => setDialog(null)} />}
      {dialog === 'decision' && <RecordDecisionDialog project={project} onClose={() => setDialog(null)} />}
    </PlaceView>
  );
}

const SOURCES: MemorySource[] = ['session', 'thread', 'browser', 'hand'];

function MemoryView({ project, onAdd }: { project: Project; onAdd: () => void }) {
  const memory = useMemory(project.id);
  const frame = useFrame();
  const me = frame.me.user.id;
  const slug = frame.workspace.slug;
  const now = new Date(useNow());
  const [hidden, setHidden] = useState<Set<MemorySource>>(new Set());
  const [words, setWords] = useState('');
  const [filterOpen, setFilterOpen] = useState(false);
  const [editing, setEditing] = useState<MemoryEntry | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const [error, setError] = useState<{ id: string; text: string } | null>(null);
  const groups = useMemo(() => groupMemory(memory.data ?? [], hidden, words), [memory.data, hidden, words]);
  if (memory.error && !memory.data) return <FrameState title="Could not load this." detail={memory.error} tone="fail" />;
  if (!memory.data) return <FrameState title="Loading" />;
  const all = groupMemory(memory.data, new Set(), '');
  const total = all.waiting.length + all.forEveryone.length + all.forOneBot.length;
  const shownSources = SOURCES.filter((s) => !hidden.has(s)).length;
  const filtering = words.trim() !== '' || hidden.size > 0;

  const review = async (m: MemoryEntry, verdict: 'accept' | 'dismiss') => {
    setBusy(m.id);
    setError(null);
    try {
      await api.reviewMemory(project.id, m.id, verdict);
    } catch (err) {
      setError({ id: m.id, text: failure(err, verdict === 'accept' ? 'Could not accept it' : 'Could not set it aside') });
    } finally {
      setBusy(null);
    }
  };

  return (
    <section className="rec-view" aria-label="Memory">
      <div className="rec-head">
        <h2>
          Memory <span className="rec-count">{total}</span>
        </h2>
        <button type="button" className="btn pri sm" onClick={onAdd}>
          Add a line
        </button>
      </div>
      <div className="rec-tools">
        <div className="rec-filter">
          <button type="button" className="btn sm" aria-expanded={filterOpen} onClick={() => setFilterOpen((o) => !o)}>
            Where it came from <span className="rec-count">{shownSources}</span>
          </button>
          {filterOpen && (
            <div className="rec-filter-list" role="group" aria-label="Where it came from">
              {SOURCES.map((s) => (
                <label key={s}>
                  <input
                    type="checkbox"
                    checked={!hidden.has(s)}
                    onChange={() =>
                      setHidden((h) => {
                        const next = new Set(h);
                        if (next.has(s)) next.delete(s);
                        else next.add(s);
                        return next;
                      })
                    }
                  />
                  {SOURCE_LABELS[s]} <span className="rec-count">{all.bySource[s]}</span>
                </label>
              ))}
            </div>
          )}
        </div>
        <input className="inp sm" type="search" placeholder="Search memory" aria-label="Search memory" value={words} onChange={(e) => setWords(e.target.value)} />
      </div>

      <h3 className="rec-sub">
        Waiting for review <span className="rec-quiet">agents suggest, a person keeps</span>
      </h3>
      {groups.waiting.length === 0 ? (
        <p className="rec-empty">{filtering ? 'Nothing waiting matches.' : 'Nothing waits. What an agent suggests from its session shows here until a person keeps it.'}</p>
      ) : (
        <ul className="rec-list">
          {groups.waiting.map((m) => {
            const origin = memoryOrigin(m, me);
            return (
              <li key={m.id} className="rec-line waiting">
                <Words text={m.text} />
                <div className="rec-facts">
                  {origin.text}
                  {m.reference && (
                    <>
                      {' '}
                      <a href={routes.reference(slug, project.key, m.reference.id)}>Read the copy that was kept</a>
                    </>
                  )}
                </div>
                {origin.note && <div className="rec-note">{origin.note}</div>}
                {error?.id === m.id && (
                  <div className="rec-error" role="alert">
                    {error.text}
                  </div>
                )}
                <div className="rec-acts">
                  <button type="button" className="btn sm ghost" disabled={busy === m.id} onClick={() => void review(m, 'dismiss')}>
                    Dismiss
                  </button>
                  <button type="button" className="btn sm" onClick={() => setEditing(m)}>
                    Edit
                  </button>
                  <button type="button" className="btn sm pri" disabled={busy === m.id} onClick={() => void review(m, 'accept')}>
                    Accept
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}

      <h3 className="rec-sub">Kept</h3>
      <h4 className="rec-sub2">For everyone</h4>
      {groups.forEveryone.length === 0 ? (
        <p className="rec-empty">{filtering ? 'Nothing kept matches.' : 'Nothing is kept yet. Add a line, or accept one an agent suggests.'}</p>
      ) : (
        <KeptList lines={groups.forEveryone} me={me} now={now} busy={busy} error={error} onEdit={setEditing} onForget={(m) => void review(m, 'dismiss')} />
      )}
      <h4 className="rec-sub2">Added for one bot</h4>
      {groups.forOneBot.length === 0 ? (
        <p className="rec-empty">{filtering ? 'Nothing kept matches.' : 'Nothing is kept for one bot. A bot’s page keeps lines for it alone'}</p>
      ) : (
        <KeptList lines={groups.forOneBot} me={me} now={now} busy={busy} error={error} onEdit={setEditing} onForget={(m) => void review(m, 'dismiss')} />
      )}
      {editing && <EditMemoryDialog project={project} line={editing} onClose={() => setEditing(null)} />}
    </section>
  );
}

function KeptList(props: {
  lines: MemoryEntry[];
  me: string;
  now: Date;
  busy: string | null;
  error: { id: string; text: string } | null;
  onEdit: (m: MemoryEntry) => void;
  onForget: (m: MemoryEntry) => void;
}) {
  return (
    <ul className="rec-list">
      {props.lines.map((m) => {
        const Icon = m.personal ? User : m.source === 'hand' ? Pencil : m.source === 'browser' ? Link2 : m.source === 'thread' ? Users : BookOpen;
        return (
          <li key={m.id} className="rec-line">
            <Icon size={14} className="rec-icon" aria-hidden />
            <div className="rec-line-body">
              <Words text={m.text} />
              <div className="rec-facts">
                {m.personal && <span className="pill plain">Only you</span>} {keptFacts(m, props.me, props.now)}
              </div>
              {props.error?.id === m.id && (
                <div className="rec-error" role="alert">
                  {props.error.text}
                </div>
              )}
            </div>
            <div className="rec-acts">
              <button type="button" className="btn sm ghost" onClick={() => props.onEdit(m)}>
                Edit
              </button>
              <button
                type="button"
                className="btn sm ghost"
                onClick={() => void navigator.clipboard?.writeText(m.text).then(() => notice({ title: 'Copied the words' }), () => undefined)}
              >
                Copy the words
              </button>
              <button type="button" className="btn sm ghost" disabled={props.busy === m.id} onClick={() => props.onForget(m)}>
                Forget it
              </button>
            </div>
          </li>
        );
      })}
    </ul>
  );
}

/** A line's words, backtick spans as code; outside text, shown as text. */
export function Words({ text }: { text: string }) {
  return (
    <p className="rec-words">
      {codeSpans(text).map((p, i) => (p.code ? <code key={i}>{p.text}</code> : <span key={i}>{p.text}</span>))}
    </p>
  );
}

