// "New thread from a direct message": the message goes into a Discuss thread of a project, quoting the
// other person only where they can read it.
import { useEffect, useMemo, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { firstName } from '../../../core/format/index.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { routes } from '../../../core/routes/builders.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { notice } from '../../../core/ui/notice.ts';
import type { DirectMessage } from '../model/messages.ts';
import { refusal } from '../model/refusal.ts';
import { taskFromMessage, threadBody, threadTitle } from '../model/words.ts';

interface Props {
  message: DirectMessage;
  readerId: string;
  otherName: string;
  projects: readonly Project[];
  currentProjectId: string | null;
  conversationId: string;
  slug: string;
  onDone(): void;
  onClose(): void;
}

const usable = (p: Project) => p.status !== 'draft' && p.status !== 'archived';

export function StartThreadDialog({ message, readerId, otherName, projects, currentProjectId, conversationId, slug, onDone, onClose }: Props) {
  const own = message.author?.id === readerId;
  const name = firstName(otherName) || 'them';
  const choices = useMemo(() => projects.filter(usable), [projects]);
  const [projectId, setProjectId] = useState(() => choices.find((p) => p.id === currentProjectId)?.id ?? choices[0]?.id ?? '');
  const [people, setPeople] = useState<Record<string, string[]>>({});
  const [title, setTitle] = useState(() => threadTitle(message.body, message.files[0]?.name ?? null));
  const [words, setWords] = useState(() => (own ? taskFromMessage(message.body).description : '').slice(0, 6000));
  const [tell, setTell] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const otherId = message.author?.id ?? null;

  useEffect(() => {
    let current = true;
    for (const p of choices) {
      api.projectPeople(p.id).then(
        (answer) => {
          const rows: unknown[] = Array.isArray(answer?.people) ? answer.people : [];
          const ids = rows.flatMap((x) => {
            const user = (x as { user?: { id?: unknown } } | null)?.user;
            return typeof user?.id === 'string' ? [user.id] : [];
          });
          if (current) setPeople((all) => ({ ...all, [p.id]: ids }));
        },
        () => {},
      );
    }
    return () => {
      current = false;
    };
  }, [choices]);

  const project = choices.find((p) => p.id === projectId) ?? null;
  const otherIn = (id: string) => !!otherId && (people[id] ?? []).includes(otherId);
  const quoting = !own && !!project && otherIn(project.id);
  const count = project ? (people[project.id]?.length ?? null) : null;
  const withOther = choices.filter((p) => otherIn(p.id));
  const onlyYou = choices.filter((p) => !otherIn(p.id));

  const start = async () => {
    if (!project || busy || !title.trim()) return;
    setBusy(true);
    setError(null);
    const body = threadBody({
      words,
      title: title.trim(),
      quote: quoting ? { name: otherName, at: message.created_at, body: message.body } : null,
      now: Date.now(),
    });
    try {
      const answer = (await api.startThread(project.id, { title: title.trim(), body })) as Record<string, unknown> | undefined;
      const thread = (answer && typeof answer.thread === 'object' && answer.thread ? answer.thread : answer) as Record<string, unknown> | undefined;
      const threadId = typeof thread?.id === 'string' ? thread.id : null;
      if (tell && threadId) await api.madeFrom(conversationId, message.id, { kind: 'thread', id: threadId }).catch(() => {});
      notice({
        title: 'Thread started',
        detail: `In ${project.name}, where everyone in the project can read it`,
        action: threadId ? { label: 'Open', run: () => navigate(routes.thread(slug, project.key, threadId)) } : undefined,
      });
      onDone();
      onClose();
    } catch (e) {
      setError(refusal(e, 'The thread could not be started.'));
      setBusy(false);
    }
  };

  const footer = own
    ? 'Only your words go in.'
    : quoting
      ? `${name}'s message goes in as a quote, under ${name}'s name.`
      : project
        ? `${name} is not in ${project.name}, so quoting ${name} is off. Only your words go in.`
        : 'Only your words go in.';

  return (
    <Dialog
      title="New thread from a direct message"
      onClose={onClose}
      footer={
        <>
          <span className="muted dm-thread-foot">{footer}</span>
          <button type="button" className="btn sm ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn sm pri" disabled={busy || !project || !title.trim()} onClick={() => void start()}>
            Start thread
          </button>
        </>
      }
    >
      <div
        className="dm-thread-form"
        onKeyDown={(e) => {
          if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
            e.preventDefault();
            void start();
          }
        }}
      >
        <label className="dm-field">
          <span>Project</span>
          <select className="inp" value={projectId} onChange={(e) => setProjectId(e.target.value)}>
            {withOther.length > 0 && (
              <optgroup label={`${name} is in`}>
                {withOther.map((p) => (
                  <option key={p.id} value={p.id}>
                    {p.name}
                  </option>
                ))}
              </optgroup>
            )}
            {onlyYou.length > 0 && (
              <optgroup label="Only you are in">
                {onlyYou.map((p) => (
                  <option key={p.id} value={p.id}>
                    {own ? p.name : `${p.name} · quoting ${name} is off`}
                  </option>
                ))}
              </optgroup>
            )}
          </select>
        </label>
        <label className="dm-field">
          <span>Thread title</span>
          <input className="inp" maxLength={120} value={title} onChange={(e) => setTitle(e.target.value)} />
        </label>
        <label className="dm-field">
          <span>Your words</span>
          <textarea className="inp" rows={4} maxLength={6000} placeholder={own ? 'Your words' : `Your words, above ${name}'s`} value={words} onChange={(e) => setWords(e.target.value)} />
        </label>
        {project && (
          <p className="dm-thread-line">
            {`Everyone who can open ${project.name} will read it${quoting ? `, ${name}'s words too` : ''}`}
            {count !== null && <span className="muted">{` · ${count === 1 ? '1 person' : `${count} people`}`}</span>}
          </p>
        )}
        <label className="dm-switch">
          <input type="checkbox" role="switch" checked={tell} onChange={(e) => setTell(e.target.checked)} />
          <span>{`Tell ${name} here that it moved`}</span>
          <span className="muted">a card in this conversation</span>
        </label>
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}
