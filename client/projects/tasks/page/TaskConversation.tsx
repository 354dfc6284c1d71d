// The Conversation tab: the task's words and files, the blocked box, its report or outcome, and one
// timeline of its history, sessions and messages, with a comment box replying to its thread.
import { Download, Paperclip } from 'lucide-react';
import { useMemo, type ComponentType } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Person } from '../../../core/api/types.ts';
import { placeFor } from '../../../core/frame/place-registry.ts';
import { saveToDisk } from '../../../core/http/request.ts';
import { ErrorBoundary } from '../../../core/ui/ErrorBoundary.tsx';
import { Markdown } from '../../../core/ui/Markdown.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { agentName } from '../../../agents/sessions/model/agents.ts';
import { fileSize } from '../model/sizes.ts';
import { taskPageSentence } from '../model/sentences.ts';
import type { Task, TaskDetail } from '../model/task.ts';
import { LabelChip } from '../pickers/LabelPicker.tsx';
import { StatePill } from './StatePill.tsx';
import { blockedBox, embeddedFileIds, madeByLine, mentionIds, messageAuthor, outcomeCard, sessionLine, timeline, timelineTime, waitingLine, watchLine, type SessionLike, type WatchLine } from './page-rules.ts';
import type { WatchEvent } from './use-task-data.ts';
import { followInAppLink } from '../../../core/routes/navigate.ts';
import { Composer, peopleCandidates, sources, type AskList } from '../../messages/index.ts';

interface Props {
  projectId: string;
  detail: TaskDetail;
  sessions: readonly SessionLike[];
  people: readonly Person[];
  readerId: string | null;
  now: number;
  unblockLabel: string | null;
  onUnblock: () => void;
  watch: readonly WatchEvent[];
  threadAddress: string | null;
}

function Handover({ projectId, taskNumber }: { projectId: string; taskNumber: number }) {
  const Place = placeFor('screen:handover') as unknown as ComponentType<{ projectId: string; taskNumber: number }> | null;
  if (!Place) return null;
  return (
    <ErrorBoundary fallback={() => null}>
      <Place projectId={projectId} taskNumber={taskNumber} />
    </ErrorBoundary>
  );
}

function Files({ projectId, task, files }: { projectId: string; task: Task; files: TaskDetail['files'] }) {
  const embedded = embeddedFileIds(task.description);
  const shown = files.filter((f) => !embedded.has(f.id.toLowerCase()));
  if (!shown.length) return null;
  const save = (id: string, name: string) =>
    api.taskFile(projectId, id).then(
      (blob) => saveToDisk(blob, name),
      () => notice({ tone: 'red', title: `${name} could not be read` }),
    );
  return (
    <ul className="task-files" aria-label="Files">
      {shown.map((f) => (
        <li key={f.id} className="task-file">
          <Paperclip size={14} aria-hidden />
          <span className="task-file-name">{f.name}</span>
          <span className="task-file-size">{fileSize(f.size)}</span>
          <button type="button" className="btn sm ghost" onClick={() => void save(f.id, f.name)}>
            <Download size={13} aria-hidden /> Save it
          </button>
        </li>
      ))}
    </ul>
  );
}

function CommentBox({ projectId, task, people, readerId }: { projectId: string; task: Task; people: readonly Person[]; readerId: string | null }) {
  const candidates = useMemo(
    () => sources({ people: peopleCandidates(people.map((p) => ({ user: p, role: 'member' })), readerId ?? '', null) }),
    [people, readerId],
  );
  if (!task.thread_id) return null;
  const threadId = task.thread_id;
  // Names typed without picking them still mention, as they always did here.
  const send = (body: string, asks: AskList) =>
    api.reply(projectId, threadId, { body, mentions: [...new Set([...asks.mentions, ...mentionIds(body, people)])], bots: asks.bots, agents: asks.agents });
  return <Composer className="task-comment" label="Comment" placeholder="Comment, or @ a person or an agent" sendLabel="Comment" sources={candidates} onSend={send} />;
}

export function TaskConversation({ projectId, detail, sessions, people, readerId, now, unblockLabel, onUnblock, watch, threadAddress }: Props) {
  const { task, messages, history, files } = detail;
  const box = blockedBox(task, readerId);
  const outcome = outcomeCard(task);
  const lines = watch.flatMap((e): WatchLine[] => {
    const text = watchLine(e.payload, agentName(typeof e.payload.agent === 'string' ? e.payload.agent : '', typeof e.payload.agent_name === 'string' ? e.payload.agent_name : null), readerId);
    return text ? [{ key: `w${e.seq}`, at: e.created_at, text }] : [];
  });
  for (const s of sessions) {
    if (s.state === 'waiting_on_you') lines.push({ key: `a${s.id}`, at: s.updated_at || s.created_at, text: waitingLine(agentName(s.agent, s.agent_name), s, readerId) });
  }
  const items = timeline(history, messages, sessions, lines);
  const who = (p: Person | null) => (p ? (p.id === readerId ? 'You' : p.display_name) : 'Someone');
  const fromThread = history.some((h) => h.kind === 'task.created' && h.payload.from_thread) || task.from_thread;
  return (
    <div className="task-conv">
      <div className="task-head-line">
        {task.labels.map((l) => (
          <LabelChip key={l.id} label={l} />
        ))}
        <StatePill state={task.state} />
      </div>
      <div className="task-made">{madeByLine(task, readerId, now)}</div>
      <h2 className="task-title">{task.title}</h2>
      {task.description.trim() && (
        <div className="task-desc">
          <Markdown text={task.description} projectId={projectId} />
        </div>
      )}
      <Files projectId={projectId} task={task} files={files} />
      {box && (
        <section className="task-blocked" aria-label={box.heading}>
          <div className="task-blocked-head">{box.heading}</div>
          <div className="task-blocked-asker">{box.asker}</div>
          <p className="task-blocked-reason">{box.reason}</p>
          <div className="task-blocked-foot">
            <span>{box.after}</span>
            {unblockLabel && (
              <button type="button" className="btn sm pri" onClick={onUnblock}>
                {unblockLabel}
              </button>
            )}
          </div>
        </section>
      )}
      <Handover projectId={projectId} taskNumber={task.number} />
      {outcome && (
        <section className={`task-outcome ${task.state}`} aria-label={outcome.heading}>
          <div className="task-outcome-head">
            {outcome.heading}
            {outcome.name && <span className="task-outcome-name"> · {outcome.name}</span>}
          </div>
          <p>{outcome.note}</p>
        </section>
      )}
      <h3 className="task-conv-head">
        Conversation <span className="task-count">{messages.length}</span>
        {fromThread && threadAddress && (
          <a className="task-from-thread" href={threadAddress} onClick={(e) => followInAppLink(e, threadAddress)}>
            The thread it came from
          </a>
        )}
      </h3>
      <ol className="task-timeline">
        {items.map((item) => {
          if (item.kind === 'event') {
            const said = taskPageSentence(item.event, readerId);
            return (
              <li key={`e${item.event.seq}`} className="tl-event">
                <span className="tl-text">{said.bare ? said.text : `${who(item.event.actor)} ${said.text}`}</span>
                <time className="tl-time">{timelineTime(item.at, now)}</time>
              </li>
            );
          }
          if (item.kind === 'watch') {
            return (
              <li key={item.watch.key} className="tl-event tl-watch">
                <span className="tl-text">{item.watch.text}</span>
                <time className="tl-time">{timelineTime(item.at, now)}</time>
              </li>
            );
          }
          if (item.kind === 'session') {
            const s = item.session;
            return (
              <li key={`s${s.id}`} className="tl-event tl-session">
                <span className="tl-text">{sessionLine(agentName(s.agent, s.agent_name), s, readerId)}</span>
                <time className="tl-time">{timelineTime(item.at, now)}</time>
              </li>
            );
          }
          const m = item.message;
          return (
            <li key={`m${m.id}`} className="tl-message">
              <div className="tl-message-head">
                <span className="tl-author">{messageAuthor(m, readerId)}</span>
                <time className="tl-time">{timelineTime(item.at, now)}</time>
              </div>
              <Markdown text={m.body} projectId={projectId} />
            </li>
          );
        })}
      </ol>
      <CommentBox projectId={projectId} task={task} people={people} readerId={readerId} />
    </div>
  );
}
