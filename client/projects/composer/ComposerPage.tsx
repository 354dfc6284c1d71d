// The project composer: a draft project's page. The talk with your agent on the left, the project
// so far on the right; nothing is made until "Create project".
import { useEffect, useMemo, useRef, useState } from 'react';
import '../../assets/styles/composer.css';
import { homeAgentPick, buildStartRequest } from '../../agents/composer/rules/index.ts';
import { AgentPickSelect } from '../../agents/composer/views/AgentPickSelect.tsx';
import { useMachines } from '../../agents/machines/views/use-machines.ts';
import { api } from '../../core/api/catalogue.ts';
import type { Project } from '../../core/api/types.ts';
import type { PlaceProps } from '../../core/frame/place-registry.ts';
import { homeAgent } from '../../core/prefs/local-choices.ts';
import { prefs } from '../../core/prefs/preferences.ts';
import { signal } from '../../core/prefs/signals.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { notice } from '../../core/ui/notice.ts';
import { countDraftParts, foldBits, partsSinceLastPrompt } from './bits.ts';
import { CreateDialog, DeleteDialog, type FolderChoice } from './CreateDialog.tsx';
import { AGENT_OPENING, landedText, partsOf, talkPrompt, talkRefusal, type DraftDetail } from './draft-rules.ts';
import { SoFar } from './SoFar.tsx';
import { TalkBits } from './TalkBits.tsx';
import { refusal, useDraft, useTalk, type TalkLoad } from './use-composer.ts';

type Machines = ReturnType<typeof useMachines>['machines'];

function StartTalk({ idea, machines, projectId, onStarted }: { idea: string; machines: Machines; projectId: string; onStarted: (id: string) => void }) {
  const [extra, setExtra] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [choice, setChoice] = useState(() => homeAgent());
  const pick = machines ? homeAgentPick(machines, choice, prefs.sessionMachine()) : null;
  const refused = machines === null ? null : talkRefusal(pick?.machine ?? null, pick?.agentId ?? null);
  const agentName = pick ? (pick.machine.agents.find((a) => a.id === pick.agentId)?.name ?? pick.agentId) : 'Your agent';
  const start = () => {
    if (!pick || refused || busy) return;
    setBusy(true);
    setError(null);
    const body = buildStartRequest('draft-talk', {
      prompt: talkPrompt(idea, extra),
      machine: pick.machine,
      agentId: pick.agentId,
      defaultAudience: 'owner',
    });
    api.startSession(projectId, body).then(
      (session) => {
        prefs.setSessionMachine(pick.machine.id);
        onStarted(session.id);
      },
      (err: unknown) => {
        setBusy(false);
        setError(refusal(err, 'The talk did not start.'));
      },
    );
  };
  return (
    <div className="cmp-start">
      <div className="cmp-you">
        <p>{idea}</p>
      </div>
      <div className="cmp-agent">
        <div className="cmp-who">{agentName}</div>
        <p className="cmp-say">{AGENT_OPENING}</p>
      </div>
      <div className="cmp-box">
        <textarea
          className="inp"
          aria-label="Add to the idea"
          placeholder="Add anything your agent should know"
          value={extra}
          maxLength={4000}
          onChange={(e) => setExtra(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) start();
          }}
        />
        <div className="cmp-box-foot">
          {machines === null ? (
            <span className="cmp-quiet">Reading your machines</span>
          ) : (
            <AgentPickSelect machines={machines} pick={pick} onPick={setChoice} className="inp cmp-pick" />
          )}
          <button type="button" className="btn pri" disabled={busy || !!refused || machines === null} title={refused ?? undefined} onClick={start}>
            Start the talk
          </button>
        </div>
        {(refused || error) && (
          <p className="err" role="alert">
            {error ?? refused}
          </p>
        )}
      </div>
    </div>
  );
}

function TalkColumn({ talk, idea, projectId, machines, follow, onDelete, onCreate }: { talk: TalkLoad; idea: string; projectId: string; machines: Machines; follow: (id: string) => void; onDelete: () => void; onCreate: () => void }) {
  const [text, setText] = useState('');
  const [error, setError] = useState<string | null>(null);
  const end = useRef<HTMLDivElement>(null);
  const bits = useMemo(() => (talk.state === 'open' ? foldBits(talk.events) : []), [talk]);
  useEffect(() => {
    // Newer browsers answer a promise here, which an effect must not return.
    void end.current?.scrollIntoView?.({ block: 'end' });
  }, [bits.length]);
  if (talk.state === 'finding') return <p className="cmp-quiet cmp-pad">Reading the talk</p>;
  if (talk.state === 'failed')
    return (
      <p className="err cmp-pad" role="alert">
        {talk.message}
      </p>
    );
  if (talk.state === 'none') return <StartTalk idea={idea} machines={machines} projectId={projectId} onStarted={follow} />;

  const { session } = talk;
  const agentName = session.agent_name ?? 'Your agent';
  const working = session.state === 'starting' || session.state === 'running';
  const ended = session.state === 'ended' || session.state === 'failed';
  const canSend = session.state === 'idle';
  const send = (words: string) => {
    setError(null);
    api.prompt(session.id, { text: words, attachments: [] }).then(
      () => undefined,
      (err: unknown) => setError(refusal(err, 'That was not sent.')),
    );
  };
  const submit = () => {
    const words = text.trim();
    if (!words || !canSend) return;
    setText('');
    send(words);
  };
  const actions = {
    send,
    canSend,
    onDelete,
    onCreate,
    answerAsk: (requestId: string, optionId: string) => {
      api.answer(session.id, requestId, optionId).then(
        () => undefined,
        (err: unknown) => setError(refusal(err, 'That was not sent.')),
      );
    },
  };
  return (
    <>
      <div className="cmp-talk" aria-live="polite">
        <TalkBits bits={bits} agentName={agentName} actions={actions} />
        {working && <p className="cmp-thinking">{session.state === 'starting' ? 'starting' : 'reading'}</p>}
        {session.state === 'failed' && (
          <p className="cmp-error" role="alert">
            The talk stopped. Its agent ended with an error.
          </p>
        )}
        <div ref={end} />
      </div>
      <div className="cmp-box">
        <textarea
          className="inp"
          aria-label="Message"
          disabled={working || ended}
          placeholder={working ? `${agentName} is working` : ended ? 'This talk has ended' : 'Answer, or add anything it should know'}
          value={text}
          maxLength={4000}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
              e.preventDefault();
              submit();
            }
          }}
        />
        <div className="cmp-box-foot">
          <button type="button" className="btn pri" disabled={!canSend || !text.trim()} onClick={submit}>
            Send
          </button>
        </div>
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
      </div>
    </>
  );
}

export function ComposerPage({ workspace, project }: PlaceProps) {
  const projectId = project!.id;
  const { load, reload } = useDraft(projectId);
  const { talk, follow } = useTalk(projectId);
  const { machines } = useMachines();
  const [dialog, setDialog] = useState<null | 'delete' | { create: DraftDetail }>(null);
  const events = talk.state === 'open' ? talk.events : [];
  const parts = countDraftParts(events);
  const fresh = useMemo(() => partsSinceLastPrompt(events), [events]);
  const shownName = useRef<string | null>(null);

  // Each part the agent writes is read back from the draft; a new name reloads the project list.
  useEffect(() => {
    if (parts === 0) return;
    void reload().then((detail) => {
      if (detail && shownName.current !== null && detail.project.name !== shownName.current) signal('projects-changed');
    });
  }, [parts, reload]);
  useEffect(() => {
    if (load.state === 'ready') shownName.current = load.detail.project.name;
  }, [load]);

  if (load.state === 'loading') return <div className="cmp-page cmp-pad cmp-quiet">Reading the draft</div>;
  if (load.state === 'failed')
    return (
      <div className="cmp-page cmp-pad" role="alert">
        <h2 className="cmp-fail-title">This draft could not be opened</h2>
        <p>{load.message}</p>
      </div>
    );

  const { detail } = load;
  const name = detail.project.name;
  const folders: FolderChoice[] = (machines ?? []).flatMap((m) => m.shares.map((folder) => ({ machineId: m.id, machineName: m.name, folder })));
  const openCreate = () => {
    void reload().then((fresher) => setDialog({ create: fresher ?? detail }));
  };
  // The parts are read again first, so a part the agent just wrote is not saved over.
  const rename = (next: string) =>
    reload()
      .then((latest) => api.saveDraft(projectId, next, partsOf((latest ?? detail).draft)))
      .then(
      () => {
        signal('projects-changed');
        return reload().then(() => null);
      },
      (err: unknown) => refusal(err, 'The name was not saved.'),
    );
  const created = (made: Project, from: DraftDetail) => {
    setDialog(null);
    signal('projects-changed');
    notice({ tone: 'green', title: `${made.name} is in progress`, detail: landedText(from.draft) });
    navigate(`/w/${workspace.slug}/p/${made.key}/home`);
  };
  const remove = () =>
    api.deleteDraft(projectId).then(() => {
      signal('projects-changed');
      notice({ tone: 'green', title: `${name} was deleted` });
      navigate(`/w/${workspace.slug}/projects`);
    });

  return (
    <div className="cmp-page">
      <header className="cmp-head">
        <div className="cmp-title">
          <span className="cmp-quiet">Project composer</span>
          <span className="cmp-sep">/</span>
          <h2>{name}</h2>
          <span className="pill">Draft</span>
        </div>
        <div className="cmp-head-btns">
          <button type="button" className="btn ghost" onClick={() => setDialog('delete')}>
            Delete draft
          </button>
          <button type="button" className="btn pri" onClick={openCreate}>
            Create project
          </button>
        </div>
      </header>
      <div className="cmp-body">
        <main className="cmp-main">
          <TalkColumn talk={talk} idea={detail.draft.idea} projectId={projectId} machines={machines} follow={follow} onDelete={() => setDialog('delete')} onCreate={openCreate} />
        </main>
        <SoFar name={name} draft={detail.draft} fresh={fresh} onRename={rename} />
      </div>
      {dialog === 'delete' && <DeleteDialog name={name} run={remove} onClose={() => setDialog(null)} />}
      {dialog !== null && dialog !== 'delete' && (
        <CreateDialog
          detail={dialog.create}
          workspaceName={workspace.name}
          folders={folders}
          onClose={() => setDialog(null)}
          onCreated={(made) => created(made, dialog.create)}
        />
      )}
    </div>
  );
}
