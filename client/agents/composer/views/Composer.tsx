// The composer at the foot of a live session: the box, what is attached, the one queued message
// with "Send now", "Edit" and "Remove", the agent's settings, the context meter, and send or stop.
import { memo, useEffect, useRef, useState } from 'react';
import { ArrowUp, Plus, Square } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import { currentChoiceName, type AgentOption, type AgentSettings } from '../../sessions/fold/index.ts';
import { type SessionRecord } from '../../sessions/model/index.ts';
import {
  addBatch,
  boxKey,
  canSend,
  composerPlaceholder,
  composerPrompt,
  composerTaskText,
  composerThreadText,
  contextMeter,
  editQueued,
  initialComposer,
  pillName,
  pressEnter,
  pressSendNow,
  removeQueued,
  sendFinished,
  sendNowFailed,
  sessionStateChanged,
  showsStop,
  SEND_FAILED,
  STOP_FAILED,
  type ComposerAttachment,
  type ComposerState,
  type ComposerStep,
  type Outgoing,
} from '../rules/index.ts';
import { AttachedChips, FilesInput, isMac, readFiles, TypingBox } from './box-parts.tsx';
import { useBoxPopup, type FilesAnswer } from './box-popup.tsx';
import { SettingsMenu } from './SettingsMenu.tsx';
import { AddMenu, clipboardPicture, type AddSection } from './add-menu.tsx';

const message = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);

interface ComposerProps {
  session: SessionRecord;
  /** Changed in place by the fold: `settingsKey` says when it changed. */
  settings: AgentSettings;
  /** Any text that changes whenever the settings do; the composer redraws only then. */
  settingsKey?: string;
  agentLabel: string;
  agentName: string;
}

// Memoised: the session page redraws on every streamed event, and a keystroke must not wait for
// the log, nor the log for a keystroke.
export const Composer = memo(function Composer({ session, settings, agentLabel, agentName }: ComposerProps) {
  const [text, setText] = useState('');
  const [attachments, setAttachments] = useState<ComposerAttachment[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [machine, setMachine] = useState<ComposerState>(() => initialComposer(session.state));
  const state = useRef(machine);
  const file = useRef<HTMLInputElement>(null);
  const [caret, setCaret] = useState(0);
  const [adding, setAdding] = useState<DOMRect | null>(null);
  const [threads, setThreads] = useState<{ id: string; title: string }[]>([]);
  const boxRef = useRef<HTMLTextAreaElement>(null);
  const [tasks, setTasks] = useState<{ key: string; title: string; text: string }[]>([]);
  const sessionId = session.id;
  const folderName = session.folder.split('/').filter(Boolean).pop() ?? session.folder;

  useEffect(() => {
    let live = true;
    api.tasks(session.project_id).then(
      (answer) => {
        if (!live) return;
        const list = (answer.tasks ?? []) as { key?: string; title?: string; description?: string | null; state?: string }[];
        setTasks(
          list
            .filter((t) => t.key && t.state !== 'cancelled')
            .map((t) => ({ key: t.key!, title: t.title ?? '', text: composerTaskText({ key: t.key!, title: t.title ?? '', description: t.description ?? null }) })),
        );
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [session.project_id]);

  const popup = useBoxPopup({
    text,
    caret,
    setText,
    attach: (a) => setAttachments((list) => [...list, a]),
    listFiles: session.folder ? (query) => api.sessionFiles(sessionId, query) as unknown as Promise<FilesAnswer> : null,
    filesHeading: `Files in ${folderName}`,
    fileLimit: 8,
    folderLimit: 0,
    pause: 120,
    failedText: 'The folder could not be listed.',
    tasks,
    commands: settings.commands,
    commandsHeading: `${agentName} offers`,
  });

  const run = (step: ComposerStep) => {
    state.current = step.state;
    setMachine(step.state);
    for (const effect of step.effects) {
      if (effect.type === 'clearBox') {
        setText('');
        setAttachments([]);
      } else if (effect.type === 'fillBox') {
        setText(effect.message.text);
        setAttachments(effect.message.attachments);
      } else if (effect.type === 'cancel') {
        api.cancel(sessionId).catch(() => {
          state.current = sendNowFailed(state.current);
          setMachine(state.current);
        });
      } else if (effect.type === 'prompt') {
        setError(null);
        api.prompt(sessionId, composerPrompt(effect.message.text, effect.message.attachments)).then(
          () => run(sendFinished(state.current, true)),
          (e: unknown) => {
            setError(message(e, SEND_FAILED));
            run(sendFinished(state.current, false));
          },
        );
      }
    }
  };

  useEffect(() => {
    run(sessionStateChanged(state.current, session.state));
    // The machine reacts to the record's state only.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [session.state]);

  const outgoing: Outgoing = { text, attachments };
  const attach = async (files: File[], pasted = false) => {
    if (files.length === 0) return;
    const result = addBatch(attachments, await readFiles(files, pasted), 'composer');
    if (result.ok) {
      setAttachments(result.attachments);
      setError(null);
    } else setError(result.error);
  };
  const openAdd = (at: DOMRect) => {
    setAdding(at);
    api.threads(session.project_id).then(
      (answer) => {
        const list = ((answer as { threads?: { id: string; title: string; updated_at?: string }[] }).threads ?? []).slice();
        list.sort((a, b) => Date.parse(b.updated_at ?? '') - Date.parse(a.updated_at ?? ''));
        setThreads(list.map((t) => ({ id: t.id, title: t.title })));
      },
      () => setThreads([]),
    );
  };
  const pickThread = (thread: { id: string; title: string }) =>
    api.thread(session.project_id, thread.id).then(
      (answer) => {
        const a = answer as { thread?: { title?: string }; messages?: { author?: { display_name: string } | null; body?: string }[] };
        const messages = (a.messages ?? []).map((m) => ({ author: m.author ?? null, body: m.body ?? '' }));
        const title = a.thread?.title ?? thread.title;
        setAttachments((list) => [...list, { kind: 'thread', id: thread.id, title, text: composerThreadText({ title, messages }) }]);
      },
      (e: unknown) => setError(message(e, 'Could not read that thread.')),
    );
  const pastePicture = () =>
    clipboardPicture(isMac).then((found) => (typeof found === 'string' ? setError(found) : attach([found], true)));
  const addSections = (): AddSection[] => {
    const sections: AddSection[] = [
      {
        rows: [
          { key: 'files', label: 'Files or images', note: isMac ? 'Cmd+U' : 'Ctrl+U', run: () => file.current?.click() },
          { key: 'paste', label: 'Paste an image', note: isMac ? 'Cmd+V' : 'Ctrl+V', run: () => void pastePicture() },
          ...(session.folder
            ? [
                {
                  key: 'at',
                  label: 'A file from the folder',
                  note: '@',
                  run: () => {
                    const next = text === '' || /\s$/.test(text) ? `${text}@` : `${text} @`;
                    setText(next);
                    setCaret(next.length);
                    boxRef.current?.focus();
                  },
                },
              ]
            : []),
          ...(settings.commands.length === 0 ? [{ key: 'commands', label: 'Commands', note: 'none yet', disabled: true, run: () => undefined }] : []),
        ],
      },
    ];
    if (tasks.length > 0) {
      sections.push({
        heading: 'A task',
        rows: tasks.map((t) => ({ key: `t:${t.key}`, label: t.key, note: t.title, run: () => setAttachments((list) => [...list, { kind: 'task', key: t.key, title: t.title, text: t.text }]) })),
      });
    }
    if (threads.length > 0) sections.push({ heading: 'A thread', rows: threads.map((t) => ({ key: `h:${t.id}`, label: t.title, run: () => void pickThread(t) })) });
    if (settings.commands.length > 0) {
      sections.push({ heading: `From ${agentName}`, rows: settings.commands.map((c) => ({ key: `c:${c.name}`, label: `/${c.name}`, note: c.description, run: () => setText(`/${c.name} `) })) });
    }
    return sections;
  };
  const stop = () => api.cancel(sessionId).catch((e: unknown) => setError(message(e, STOP_FAILED)));
  const queued = machine.queued;
  const offline = session.state === 'machine_offline';

  return (
    <div className="composer">
      {queued && (
        <div className="queued" role="status" aria-label="Queued">
          <span className="queued-tag">Queued</span>
          <span className="queued-text">{composerPrompt(queued.text, queued.attachments).text}</span>
          <button type="button" className="btn sm" disabled={machine.sendNow} onClick={() => run(pressSendNow(state.current))}>
            Send now
          </button>
          <button type="button" className="btn sm ghost" data-tip="Back into the box" onClick={() => run(editQueued(state.current))}>
            Edit
          </button>
          <button type="button" className="btn sm ghost" onClick={() => run({ state: removeQueued(state.current), effects: [] })}>
            Remove
          </button>
        </div>
      )}
      <div className="box">
        {popup.view}
        <AttachedChips list={attachments} onRemove={(i) => setAttachments(attachments.filter((_, j) => j !== i))} />
        <TypingBox
          inputRef={boxRef}
          max={180}
          value={text}
          aria-label="Message"
          placeholder={composerPlaceholder(session.state, isMac)}
          disabled={offline}
          onText={setText}
          onCaret={setCaret}
          onFiles={attach}
          onKeyDown={(e) => {
            if (popup.onKey(e)) return;
            if ((isMac ? e.metaKey : e.ctrlKey) && e.key.toLowerCase() === 'u') {
              e.preventDefault();
              file.current?.click();
              return;
            }
            const action = boxKey({ key: e.key, shift: e.shiftKey, ctrl: e.ctrlKey, meta: e.metaKey, composing: e.nativeEvent.isComposing }, isMac);
            if (action === 'send' || action === 'send-and-stop') {
              e.preventDefault();
              run(pressEnter(state.current, outgoing, action === 'send-and-stop'));
            }
          }}
        />
        <FilesInput inputRef={file} onFiles={attach} />
        <div className="box-bar">
          <button type="button" className="icon-btn" aria-label="Add" data-tip="Find what to add" aria-haspopup="dialog" onClick={(e) => openAdd(e.currentTarget.getBoundingClientRect())}>
            <Plus size={15} aria-hidden />
          </button>
          <AgentSettingsBar sessionId={sessionId} settings={settings} idle={session.state === 'idle'} agentLabel={agentLabel} onError={setError} />
          <span className="grow" />
          <ContextMeterButton
            settings={settings}
            onCompact={settings.commands.some((c) => c.name === 'compact') ? () => run(pressEnter(state.current, { text: '/compact', attachments: [] })) : null}
          />
          {showsStop(machine, outgoing) ? (
            <button type="button" className="btn sm" data-tip="Stop the agent" onClick={stop}>
              <Square size={12} aria-hidden />
              Stop
            </button>
          ) : (
            <button
              type="button"
              className="btn sm pri"
              aria-label="Send"
              disabled={!canSend(machine, outgoing)}
              onClick={() => run(pressEnter(state.current, outgoing))}
            >
              <ArrowUp size={14} aria-hidden />
            </button>
          )}
        </div>
        {adding && <AddMenu at={adding} label="Find what to add" search="Find what to add" sections={addSections()} onClose={() => setAdding(null)} />}
        {error && (
          <p className="err box-err" role="alert">
            {error}
          </p>
        )}
      </div>
    </div>
  );
});

function AgentSettingsBar({ sessionId, settings, idle, agentLabel, onError }: { sessionId: string; settings: AgentSettings; idle: boolean; agentLabel: string; onError: (m: string) => void }) {
  const [menu, setMenu] = useState<{ at: DOMRect; kind: 'model' | 'mode' } | null>(null);
  const tip = idle ? undefined : 'Settings change between turns';
  const pick = (option: AgentOption, value: string) => api.setAgentOption(sessionId, option.id, value).catch((e: unknown) => onError(message(e, 'Could not change that.')));
  const { model, mode, thinking } = settings;
  const extras = settings.extras.filter((o) => o.category !== 'model');
  return (
    <>
      <span className="agent-chip">{agentLabel}</span>
      {(model || extras.length > 0) && (
        <button type="button" className="btn sm ghost" disabled={!idle} data-tip={tip} aria-haspopup="dialog" onClick={(e) => setMenu({ at: e.currentTarget.getBoundingClientRect(), kind: 'model' })}>
          {model ? pillName(currentChoiceName(model)) : 'Model'}
          {thinking ? ` \u00b7 ${currentChoiceName(thinking)}` : ''}
        </button>
      )}
      {mode && (
        <button type="button" className="btn sm ghost" disabled={!idle} data-tip={tip} aria-haspopup="dialog" onClick={(e) => setMenu({ at: e.currentTarget.getBoundingClientRect(), kind: 'mode' })}>
          {currentChoiceName(mode)}
        </button>
      )}
      {menu && <SettingsMenu at={menu.at} kind={menu.kind} option={menu.kind === 'model' ? model : mode} extras={extras} onPick={pick} onClose={() => setMenu(null)} />}
    </>
  );
}

function ContextMeterButton({ settings, onCompact }: { settings: AgentSettings; onCompact: (() => void) | null }) {
  const [open, setOpen] = useState<DOMRect | null>(null);
  const meter = contextMeter(settings);
  if (!meter) return null;
  return (
    <>
      <button
        type="button"
        className={`ctx${meter.warn ? ' warn' : ''}`}
        data-tip={meter.tip}
        aria-label={meter.tip}
        aria-haspopup="dialog"
        onClick={(e) => setOpen(open ? null : e.currentTarget.getBoundingClientRect())}
      >
        <span className="ctx-ring" style={{ ['--p' as string]: `${meter.percent}%` }} />
        {meter.percent}%
      </button>
      {open && (
        <ContextPopover at={open} onClose={() => setOpen(null)}>
          <div className="ctx-title">Context</div>
          {settings.model && <div className="muted">{currentChoiceName(settings.model)}</div>}
          <div className="ctx-big">
            {meter.percent}% <span className="muted">used</span>
          </div>
          {meter.tokens && <div className="muted">{meter.tokens}</div>}
          <div className={`ctx-bar${meter.warn ? ' warn' : ''}`}>
            <span style={{ width: `${meter.percent}%` }} />
          </div>
          <p>
            {meter.note.strong && <strong>{meter.note.strong}</strong>}
            {meter.note.text}
          </p>
          {onCompact && (
            <button
              type="button"
              className="menu-item"
              autoFocus
              onClick={() => {
                setOpen(null);
                onCompact();
              }}
            >
              <span className="menu-label">Shorten the conversation</span>
              <span className="menu-note">/compact</span>
            </button>
          )}
        </ContextPopover>
      )}
    </>
  );
}

function ContextPopover({ at, onClose, children }: { at: DOMRect; onClose: () => void; children: React.ReactNode }) {
  return (
    <Popover kind="ctx-pop" label="Context" style={{ bottom: window.innerHeight - at.top + 6, right: Math.max(8, window.innerWidth - at.right) }} onClose={onClose} focusSelf>
      {children}
    </Popover>
  );
}
