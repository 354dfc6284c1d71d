// About the person: role and presence, what they work on, their sessions the reader may open, and
// what came out of this conversation.
import { FileText, ListTodo, MessagesSquare } from 'lucide-react';
import { forwardRef, useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Person, Project } from '../../../core/api/types.ts';
import { roleLabel } from '../../../core/format/index.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { routes } from '../../../core/routes/builders.ts';
import { cameOut, cameOutWhen, heldTasks, openSessions, type HeldTask, type OpenSession } from '../model/about.ts';
import type { Mute } from '../model/conversation-list.ts';
import type { DirectMessage } from '../model/messages.ts';
import { Face } from './Face.tsx';
import { MuteBell } from './MuteBell.tsx';

interface Props {
  person: Person;
  role: string | null;
  present: boolean | undefined;
  workspace: { name: string; slug: string };
  projects: readonly Project[];
  readerId: string;
  conversationId: string | null;
  messages: readonly DirectMessage[];
  muted: Mute | null;
  now: number;
  onMuted(): void;
  onGoTo(messageId: string): void;
  onPicture(fileId: string): void;
}

export const PRIVACY = 'Private to the two of you. A direct message is not part of any project’s record, and no agent or bot reads it.';

function useWork(personId: string, readerId: string, projects: readonly Project[]) {
  const [work, setWork] = useState<{ tasks: HeldTask[]; sessions: OpenSession[] } | null>(null);
  useEffect(() => {
    let current = true;
    setWork(null);
    const open = projects.filter((p) => p.status !== 'draft');
    void Promise.all(
      open.map(async (p) => {
        const [tasks, sessions] = await Promise.all([api.tasks(p.id).catch(() => null), api.sessions(p.id).catch(() => null)]);
        return { tasks: heldTasks(tasks, personId, p.key), sessions: openSessions(sessions, personId, readerId, p.key) };
      }),
    ).then((all) => current && setWork({ tasks: all.flatMap((a) => a.tasks), sessions: all.flatMap((a) => a.sessions) }));
    return () => {
      current = false;
    };
  }, [personId, readerId, projects]);
  return work;
}

export const AboutPanel = forwardRef<HTMLElement, Props>(function AboutPanel(p, ref) {
  const work = useWork(p.person.id, p.readerId, p.projects);
  const out = cameOut(p.messages);
  const slug = p.workspace.slug;
  return (
    <aside className="dm-about" aria-label="About" ref={ref}>
      <div className="dm-about-who">
        <Face name={p.person.display_name} />
        <div>
          <div className="dm-about-name">{p.person.display_name}</div>
          <div className="muted">
            {`${roleLabel(p.role)} of ${p.workspace.name}`}
            {p.present && ' · here now'}
          </div>
        </div>
        <MuteBell conversationId={p.conversationId} name={p.person.display_name} muted={p.muted} now={p.now} onChanged={p.onMuted} />
      </div>
      <section>
        <h3>Working on</h3>
        {!work ? (
          <p className="muted">Looking</p>
        ) : work.tasks.length === 0 ? (
          <p className="muted">Nothing claimed right now</p>
        ) : (
          <ul className="dm-about-list">
            {work.tasks.map((t) => (
              <li key={t.key}>
                <button type="button" className="dm-about-link" onClick={() => navigate(routes.task(slug, t.project_key, t.number))}>
                  <span className="mono">{t.key}</span> {t.title}
                </button>
                <span className="pill plain">{t.state}</span>
              </li>
            ))}
          </ul>
        )}
      </section>
      <section>
        <h3>Sessions you can open</h3>
        {!work ? (
          <p className="muted">Looking</p>
        ) : work.sessions.length === 0 ? (
          <p className="muted">None open to you</p>
        ) : (
          <ul className="dm-about-list">
            {work.sessions.map((s) => (
              <li key={s.id}>
                <button type="button" className="dm-about-link" onClick={() => navigate(routes.session(slug, s.project_key, s.id))}>
                  {s.title}
                </button>
                <span className="muted">{s.reach}</span>
              </li>
            ))}
          </ul>
        )}
      </section>
      <section id="dm-came-out">
        <h3>Came out of this conversation</h3>
        {out.length === 0 ? (
          <p className="muted">Nothing yet. Tasks and threads made from a message, and files sent, show here.</p>
        ) : (
          <ul className="dm-about-list">
            {out.map((o) => (
              <li key={o.kind === 'card' ? `${o.card.kind}:${o.card.id}` : o.file.id}>
                {o.kind === 'card' ? (
                  <button
                    type="button"
                    className="dm-about-link"
                    onClick={() => navigate(o.card.kind === 'task' ? routes.task(slug, o.card.project_key, o.card.number) : routes.thread(slug, o.card.project_key, o.card.id))}
                  >
                    {o.card.kind === 'task' ? <ListTodo size={13} aria-hidden /> : <MessagesSquare size={13} aria-hidden />} {o.card.kind === 'task' ? `${o.card.key} ${o.card.title}` : o.card.title}
                  </button>
                ) : (
                  <button type="button" className="dm-about-link" onClick={() => (o.file.content_type.startsWith('image/') ? p.onPicture(o.file.id) : p.onGoTo(o.messageId))}>
                    <FileText size={13} aria-hidden /> {o.file.name}
                  </button>
                )}
                <span className="muted">{cameOutWhen(o.at, p.now)}</span>
              </li>
            ))}
          </ul>
        )}
      </section>
      <p className="dm-about-privacy muted">{PRIVACY}</p>
    </aside>
  );
});
