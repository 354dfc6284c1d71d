// The coordinator's cards: tasks it made or proposes, which session a message should go to, a note
// on a task, and a session's checklist.
import { useEffect, useState } from 'react';
import { ListChecks, Send, StickyNote } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { clockTime } from '../../../core/format/index.ts';
import { AppLink } from '../../../core/routes/AppLink.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { notice } from '../../../core/ui/notice.ts';
import type { CoordCard as Card } from '../../sessions/fold/index.ts';
import type { SessionRecord } from '../../sessions/model/index.ts';
import { AgentMark } from '../../sessions/views/AgentMark.tsx';
import {
  checklistCard,
  checklistCount,
  madeHeading,
  madeRowState,
  madeTasks,
  makeLabel,
  proposedCount,
  proposedTasks,
  whichFoot,
  whichOptions,
  type MadeTask,
} from '../rules/coordinator.ts';
import { failureText, useSessionCards } from './card-context.tsx';

interface Props {
  card: Card;
  answer: Card | null;
  sessionId: string;
  owner: boolean;
  ended: boolean;
}

export function CoordCard(props: Props) {
  const { card, answer } = props;
  if (card.kind === 'made') return <MadeCard tasks={madeTasks(card.tasks)} />;
  if (card.kind === 'proposed') {
    if (answer && Array.isArray(answer.made) && answer.made.length > 0) return <MadeCard tasks={madeTasks(answer.made)} />;
    return <ProposedCard {...props} />;
  }
  if (card.kind === 'which') return <WhichCard {...props} />;
  if (card.kind === 'note') {
    const owner = typeof card.owner === 'object' && card.owner ? String((card.owner as { display_name?: unknown }).display_name ?? '') : String(card.owner ?? '');
    const task = typeof card.task === 'object' && card.task ? String((card.task as { key?: unknown }).key ?? '') : String(card.task ?? '');
    return (
      <div className="coord" role="note">
        <div className="coord-head">
          <StickyNote size={14} aria-hidden />
          <strong>Note on {task}</strong>
          {owner && <span className="muted">for {owner}</span>}
        </div>
        <p>{String(card.words ?? '')}</p>
      </div>
    );
  }
  if (card.kind === 'checklist') return <ChecklistView card={card} />;
  return null;
}

function useSessionStates(tasks: MadeTask[]): Map<string, SessionRecord> {
  const cards = useSessionCards();
  const projectId = cards?.project.id ?? null;
  const wanted = tasks.some((t) => t.session_id);
  const [byId, setById] = useState<Map<string, SessionRecord>>(new Map());
  useEffect(() => {
    if (!wanted || !projectId) return;
    let live = true;
    api.sessions(projectId).then(
      (answer) => {
        const items = ((answer as { sessions?: unknown }).sessions ?? []) as { visibility?: string; session?: SessionRecord }[];
        if (live) setById(new Map(items.flatMap((i) => (i.session ? [[i.session.id, i.session] as const] : []))));
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [wanted, projectId]);
  return byId;
}

function MadeCard({ tasks }: { tasks: MadeTask[] }) {
  const cards = useSessionCards();
  const sessions = useSessionStates(tasks);
  return (
    <div className="coord" role="group" aria-label={madeHeading(tasks)}>
      <div className="coord-head">
        <ListChecks size={14} aria-hidden />
        <strong>{madeHeading(tasks)}</strong>
        <span className="muted">yours</span>
      </div>
      <ul className="coord-rows">
        {tasks.map((t) => {
          const s = t.session_id ? sessions.get(t.session_id) : undefined;
          const to = cards ? (t.session_id ? routes.session(cards.slug, cards.project.key, t.session_id) : routes.task(cards.slug, cards.project.key, t.number)) : '#';
          const state = t.session_id ? (s ? madeRowState(s.state) : '') : madeRowState(null);
          return (
            <li key={t.key}>
              <AppLink className="coord-row" to={to}>
                {s ? <AgentMark id={s.agent} reported={s.agent_name} size="sm" /> : <span className="task-mark" aria-hidden />}
                <span className="chip key">{t.key}</span>
                <span className="coord-title">{t.title}</span>
                {s?.checklist ? (
                  <span className="muted">
                    {s.checklist.done} of {s.checklist.total}
                    {s.checklist.now ? ` · ${s.checklist.now}` : ''}
                  </span>
                ) : (
                  <span className="muted">{state}</span>
                )}
              </AppLink>
            </li>
          );
        })}
      </ul>
    </div>
  );
}

function ProposedCard({ card, answer, sessionId, owner, ended }: Props) {
  const tasks = proposedTasks(card);
  const [picked, setPicked] = useState<boolean[]>(() => tasks.map(() => true));
  const [busy, setBusy] = useState(false);
  const open = !answer && !ended;
  const chosen = picked.flatMap((p, i) => (p ? [i] : []));
  const send = (start: boolean) => {
    setBusy(true);
    api.coordinatorAnswer(sessionId, { card: String(card.id), picked: chosen, start_sessions: start }).then(
      () => setBusy(false),
      (e: unknown) => {
        setBusy(false);
        notice({ tone: 'red', title: failureText(e, 'That did not go through.') });
      },
    );
  };
  return (
    <div className="coord" role="group" aria-label="Proposed tasks">
      <div className="coord-head">
        <ListChecks size={14} aria-hidden />
        <strong>Proposed tasks</strong>
        <span className="muted">{proposedCount(chosen.length, answer !== null, ended)}</span>
      </div>
      <ul className="coord-rows">
        {tasks.map((t, i) => (
          <li key={i} className="coord-task">
            {owner && open && (
              <input
                type="checkbox"
                className="round"
                aria-label={`Make ${t.title}`}
                checked={picked[i]}
                onChange={() => setPicked((p) => p.map((v, j) => (j === i ? !v : v)))}
              />
            )}
            <span className="coord-title">{t.title}</span>
            {t.labels.map((l) => (
              <span key={l.name} className="chip" style={{ borderColor: l.color || undefined }}>
                {l.name}
              </span>
            ))}
            {t.note && <span className="muted coord-note">{t.note}</span>}
          </li>
        ))}
      </ul>
      {typeof card.because === 'string' && card.because && <div className="muted">You told me once: “{card.because}”</div>}
      {owner && open && (
        <div className="ask-foot">
          <span className="ask-btns">
            <button type="button" className="btn sm" disabled={busy || chosen.length === 0} onClick={() => send(false)}>
              {makeLabel(chosen.length)}
            </button>
            <button type="button" className="btn sm pri" disabled={busy || chosen.length === 0} onClick={() => send(true)}>
              Make and start sessions
            </button>
          </span>
        </div>
      )}
    </div>
  );
}

function WhichCard({ card, answer, sessionId, owner, ended }: Props) {
  const { options, likely } = whichOptions(card);
  const [picked, setPicked] = useState<number | null>(likely);
  const [busy, setBusy] = useState(false);
  const open = !answer && !ended;
  const send = (session: string | null) => {
    setBusy(true);
    api.coordinatorAnswer(sessionId, { card: String(card.id), picked: [], start_sessions: false, ...(session ? { session } : {}) }).then(
      () => setBusy(false),
      (e: unknown) => {
        setBusy(false);
        notice({ tone: 'red', title: failureText(e, 'That did not go through.') });
      },
    );
  };
  return (
    <div className="coord" role="radiogroup" aria-label="Send it to">
      <div className="coord-head">
        <Send size={14} aria-hidden />
        <strong>Send it to</strong>
      </div>
      {options.map((o, i) => (
        <label key={o.session_id} className="coord-option">
          <input type="radio" name={`which-${String(card.id)}`} checked={picked === i} disabled={!open || !owner} onChange={() => setPicked(i)} />
          <span>
            <span className="coord-title">{o.title}</span>
            {i === likely && <span className="pill plain sm">likely</span>}
            <span className="muted coord-note">{o.sub}</span>
          </span>
        </label>
      ))}
      <div className="ask-foot">
        <span className="muted">{whichFoot(answer, ended)}</span>
        {owner && open && (
          <span className="ask-btns">
            <button type="button" className="btn sm ghost" disabled={busy} onClick={() => send(null)}>
              Neither
            </button>
            <button type="button" className="btn sm pri" disabled={busy || picked === null} onClick={() => picked !== null && send(options[picked].session_id)}>
              Send
            </button>
          </span>
        )}
      </div>
    </div>
  );
}

function ChecklistView({ card }: { card: Card }) {
  const c = checklistCard(card);
  return (
    <div className="coord" role="group" aria-label="Its checklist">
      <div className="coord-head">
        <ListChecks size={14} aria-hidden />
        <strong>Its checklist</strong>
        <span className="muted">{checklistCount(c)}</span>
      </div>
      <ul className="coord-rows">
        {c.entries.map((e, i) => (
          <li key={i} className={`coord-entry ${e.status}`}>
            <span className="coord-title">{e.content}</span>
            <span className="muted">{e.status === 'completed' ? (e.doneAt ? clockTime(e.doneAt) : 'done') : e.status === 'in_progress' ? 'now' : 'to do'}</span>
          </li>
        ))}
      </ul>
      {c.pull && (
        <div className="coord-pull">
          <span>Pull request</span>
          <span className="muted">
            #{c.pull.number}, {c.pull.passed} of {c.pull.total} checks
          </span>
          <span className="bar" aria-hidden>
            <span style={{ width: `${c.pull.total ? (100 * c.pull.passed) / c.pull.total : 0}%` }} />
          </span>
        </div>
      )}
    </div>
  );
}
