// The inbox's own cards: a question, a task ready for the reader, a mention, memory to review and a
// done item. Asks (permission, secrets, pull-request watches) draw with the asks area's cards.
import { useEffect, useState, type ReactNode } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { clockTime, relativeTime } from '../../../core/format/index.ts';
import { signal } from '../../../core/prefs/signals.ts';
import { Composer } from '../../messages/index.ts';
import { refusal } from '../../messages/place.ts';
import type { DoneCard } from '../model/done.ts';
import type { InboxMention, InboxTask, ProjectRef } from '../model/items.ts';
import { blockedTexts, memoryTexts, mentionTexts, readyTexts, type CardTexts } from '../model/texts.ts';

export const ACTION_FAILED = 'That did not go through.';

function When({ at }: { at: string }) {
  if (!at || Number.isNaN(Date.parse(at))) return null;
  return (
    <time className="ibx-when" dateTime={at}>
      {clockTime(at)} · {relativeTime(at)}
    </time>
  );
}

interface ShellProps {
  texts: CardTexts;
  tone?: string;
  at: string;
  read?: boolean;
  error?: string | null;
  actions?: ReactNode;
  /** A click on the body (not a button or a box). */
  onBody?: () => void;
  children?: ReactNode;
}

function Shell({ texts, tone = 'acc', at, read, error, actions, onBody, children }: ShellProps) {
  return (
    <article
      className={`ibx-card${read ? ' read' : ''}`}
      aria-label={texts.title}
      onClick={(e) => {
        if (!(e.target as HTMLElement).closest('button, textarea, input, a, [role="textbox"]')) onBody?.();
      }}
    >
      <div className="ibx-head">
        <span className={`pill ${tone} sm`}>{texts.pill}</span>
        <h3 className="ibx-title">{texts.title}</h3>
        <When at={at} />
      </div>
      {texts.text && <p className="ibx-text">{texts.text}</p>}
      {texts.chips.length > 0 && (
        <div className="chips">
          {texts.chips.map((c, i) => (
            <span key={`${c}-${i}`} className="chip">
              {c}
            </span>
          ))}
        </div>
      )}
      {children}
      <div className="ibx-foot">
        <span className={error ? 'err' : 'muted'} role={error ? 'alert' : undefined}>
          {error ?? texts.foot}
        </span>
        {actions && <span className="ibx-actions">{actions}</span>}
      </div>
    </article>
  );
}

/** A call from a card: busy while it runs, its refusal kept for the footer line. */
function useAction() {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = (call: () => Promise<unknown>, then?: () => void) => {
    setBusy(true);
    setError(null);
    call().then(
      () => {
        setBusy(false);
        then?.();
      },
      (e: unknown) => {
        setBusy(false);
        setError(refusal(e, ACTION_FAILED));
      },
    );
  };
  return { busy, error, run };
}

interface TaskCardProps {
  task: InboxTask;
  project: ProjectRef;
  meId: string;
  at: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onOpenTask: () => void;
}

export function BlockedCard({ task, project, meId, at, open, onOpenChange, onOpenTask }: TaskCardProps) {
  const { busy, error, run } = useAction();
  const [note, setNote] = useState('');
  const answer = () => run(() => api.taskAction(project.id, task.number, 'unblock', { note: note.trim() || null }));
  return (
    <Shell
      texts={blockedTexts(task, meId)}
      tone="warn"
      at={at}
      error={error}
      onBody={() => onOpenChange(!open)}
      actions={
        <>
          <button type="button" className="btn sm ghost" onClick={onOpenTask}>
            Open task
          </button>
          {!open && (
            <button type="button" className="btn sm" onClick={() => onOpenChange(true)}>
              Answer
            </button>
          )}
        </>
      }
    >
      {open && (
        <div className="ibx-fold">
          <textarea
            className="ibx-answer"
            aria-label="Your answer"
            placeholder="Your answer, written to the task's history"
            maxLength={2000}
            value={note}
            autoFocus
            onChange={(e) => setNote(e.target.value)}
          />
          <div className="ibx-fold-actions">
            <button type="button" className="btn sm pri" disabled={busy} onClick={answer}>
              Answer and unblock
            </button>
          </div>
        </div>
      )}
    </Shell>
  );
}

export function ReadyCard({ task, project, meId, at, onOpenTask }: Omit<TaskCardProps, 'open' | 'onOpenChange'>) {
  const { busy, error, run } = useAction();
  return (
    <Shell
      texts={readyTexts(task, meId)}
      tone="run"
      at={at}
      error={error}
      onBody={onOpenTask}
      actions={
        <>
          <button type="button" className="btn sm ghost" onClick={onOpenTask}>
            Open task
          </button>
          <button type="button" className="btn sm pri" disabled={busy} onClick={() => run(() => api.taskAction(project.id, task.number, 'claim'), onOpenTask)}>
            Claim
          </button>
        </>
      }
    />
  );
}

interface MentionCardProps {
  mention: InboxMention;
  project: ProjectRef;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

export function MentionCard({ mention, project, open, onOpenChange }: MentionCardProps) {
  const { busy, error, run } = useAction();
  const unfold = (next: boolean) => {
    onOpenChange(next);
    // Unfolding a new mention reads it.
    if (next && mention.state === 'new') void api.setMention(project.id, mention.messageId, 'read').then(() => signal('inbox-changed'), () => undefined);
  };
  return (
    <Shell
      texts={mentionTexts(mention, project.name)}
      tone="info"
      at={mention.createdAt}
      read={mention.state !== 'new'}
      error={error}
      onBody={() => unfold(!open)}
      actions={
        <>
          <button type="button" className="btn sm ghost" disabled={busy} onClick={() => run(() => api.setMention(project.id, mention.messageId, 'done'), () => signal('inbox-changed'))}>
            Mark done
          </button>
          {!open && (
            <button type="button" className="btn sm" onClick={() => unfold(true)}>
              Reply
            </button>
          )}
        </>
      }
    >
      {open && (
        <div className="ibx-fold">
          <Composer
            placeholder={`Reply in ${mention.threadTitle || 'the thread'}`}
            onSend={(body, asks) =>
              api.reply(project.id, mention.threadId, { body, mentions: asks.mentions, bots: asks.bots, agents: asks.agents }).then(() => signal('inbox-changed'))
            }
          />
        </div>
      )}
    </Shell>
  );
}

interface MemoryEntry {
  id: string;
  text: string;
}

const readMemory = (answer: unknown): MemoryEntry[] => {
  const list = (answer as { memory?: unknown } | null)?.memory;
  return (Array.isArray(list) ? list : []).flatMap((m) => {
    const e = m as { id?: unknown; text?: unknown; state?: unknown };
    // Lines still waiting for a person: "suggested", or "waiting" on servers that call it so.
    return typeof e.id === 'string' && (e.state === 'suggested' || e.state === 'waiting') ? [{ id: e.id, text: String(e.text ?? '') }] : [];
  });
};

interface MemoryCardProps {
  project: ProjectRef;
  count: number;
  tasks: string[];
  at: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onOpenContext: () => void;
}

export function MemoryCard({ project, count, tasks, at, open, onOpenChange, onOpenContext }: MemoryCardProps) {
  return (
    <Shell
      texts={memoryTexts(count, tasks, project.name)}
      tone="run"
      at={at}
      onBody={() => onOpenChange(!open)}
      actions={
        <>
          <button type="button" className="btn sm ghost" onClick={onOpenContext}>
            Open Context
          </button>
          {!open && (
            <button type="button" className="btn sm" onClick={() => onOpenChange(true)}>
              Review
            </button>
          )}
        </>
      }
    >
      {open && <MemoryReview project={project} />}
    </Shell>
  );
}

function MemoryReview({ project }: { project: ProjectRef }) {
  const [entries, setEntries] = useState<MemoryEntry[] | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  const [reload, setReload] = useState(0);
  useEffect(() => {
    let live = true;
    api.memory(project.id).then(
      (answer) => live && setEntries(readMemory(answer)),
      (e: unknown) => live && setFailed(refusal(e, 'Could not load this.')),
    );
    return () => {
      live = false;
    };
  }, [project.id, reload]);
  if (failed) return <p className="err">{failed}</p>;
  if (!entries) return <p className="muted">Loading</p>;
  if (entries.length === 0) return <p className="muted">All settled.</p>;
  return (
    <ul className="ibx-memory">
      {entries.map((e) => (
        <MemoryLine key={e.id} project={project} entry={e} onDone={() => setReload((n) => n + 1)} />
      ))}
    </ul>
  );
}

function MemoryLine({ project, entry, onDone }: { project: ProjectRef; entry: MemoryEntry; onDone: () => void }) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const review = (verdict: 'accept' | 'dismiss') => {
    setBusy(true);
    setError(null);
    api.reviewMemory(project.id, entry.id, verdict).then(onDone, (e: unknown) => {
      setBusy(false);
      setError(refusal(e, verdict === 'accept' ? 'Could not accept it' : 'Could not set it aside'));
    });
  };
  return (
    <li>
      <span className="ibx-memory-text">{entry.text}</span>
      {error && <span className="err">{error}</span>}
      <span className="ibx-actions">
        <button type="button" className="btn sm ghost" disabled={busy} onClick={() => review('dismiss')}>
          Dismiss
        </button>
        <button type="button" className="btn sm pri" disabled={busy} onClick={() => review('accept')}>
          Accept
        </button>
      </span>
    </li>
  );
}

export function DoneCardView({ card }: { card: DoneCard }) {
  const texts: CardTexts = { pill: card.pill, title: card.title, text: card.text, chips: [], foot: card.project?.name ?? null };
  return (
    <Shell
      texts={texts}
      tone="plain"
      at={card.at}
      read
      actions={<span className={`pill ${card.declined ? 'off' : 'run'} sm`}>{card.outcome}</span>}
    />
  );
}
