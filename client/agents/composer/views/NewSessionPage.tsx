// The new-session page: what to build, on which machine, with which agent, folder, model and
// effort, with attachments; Recent and Templates fill the box.
import { useEffect, useState } from 'react';
import { ChevronDown, MoreHorizontal, Paperclip } from 'lucide-react';
import { AddMenu, clipboardPicture, type AddSection } from './add-menu.tsx';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { PlaceView } from '../../../core/frame/PlaceView.tsx';
import { prefs } from '../../../core/prefs/preferences.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { useMachines } from '../../machines/views/use-machines.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import { useNow } from '../../../core/clock/use-now.ts';
import { taskParam } from '../../../core/routes/navigate.ts';
import { pickTasks, TaskPicker, type PickTask } from './TaskPicker.tsx';
import { TemplatesMenu } from './TemplatesMenu.tsx';
import { RecentMenu } from './RecentMenu.tsx';
import { agentListName, ENVIRONMENT_LABELS, environmentLabel, pickRecent, type RecentSession, type SessionTemplate } from '../../sessions/model/index.ts';
import {
  addBatch,
  agentChoices,
  agentPillRows,
  boxPlaceholder,
  needsClaim,
  newSessionTaskText,
  buildStartRequest,
  canStart,
  newSessionNotes,
  newSessionPrompt,
  noChoicesText,
  pickAgent,
  pickChoice,
  pickerHead,
  pickFolder,
  pickMachine,
  pillName,
  START_FAILED_NEW_SESSION,
  type ComposerAttachment,
} from '../rules/index.ts';
import { AttachedChips, FilesInput, isMac, readFiles, TypingBox } from './box-parts.tsx';
import { useBoxPopup, type FilesAnswer } from './box-popup.tsx';
import '../../../assets/styles/sessions.css';

type Popup = { kind: 'machine' | 'agent' | 'folder' | 'model' | 'effort' | 'environment' | 'recent' | 'templates' | 'more'; anchor: HTMLElement };

export function NewSessionPage({ project, slug }: { project: Project; slug: string }) {
  const { machines, error: machinesError } = useMachines();
  const [machineId, setMachineId] = useState<string | null>(prefs.sessionMachine());
  const [agentId, setAgentId] = useState<string | null>(null);
  const [folder, setFolder] = useState<string | null>(null);
  const [model, setModel] = useState<string | null>(null);
  const [effort, setEffort] = useState<string | null>(null);
  const [text, setText] = useState('');
  const [attachments, setAttachments] = useState<ComposerAttachment[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [popup, setPopup] = useState<Popup | null>(null);
  const [templates, setTemplates] = useState<SessionTemplate[] | null>(null);
  const [recent, setRecent] = useState<RecentSession[] | null>(null);
  const [tasks, setTasks] = useState<PickTask[] | null>(null);
  const [task, setTask] = useState<PickTask | null>(null);
  const [attaching, setAttaching] = useState<DOMRect | null>(null);
  const [environment, setEnvironment] = useState('dev');
  const [references, setReferences] = useState<{ id: string; title: string }[]>([]);
  const frame = useFrame();
  const now = useNow();

  const list = machines ?? [];
  const machine = pickMachine(list, machineId);
  const agent = pickAgent(machine, agentId);
  const agentRecord = machine?.agents.find((a) => a.id === agent) ?? null;
  const folderShown = folder !== null && machine?.shares.includes(folder) ? folder : pickFolder(machine, project.repository);
  const [caret, setCaret] = useState(0);
  const agentShown = agent ? agentListName(agent, agentRecord?.name) : '';
  const suggest = useBoxPopup({
    text,
    caret,
    setText,
    attach: (a) => setAttachments((held) => [...held, a]),
    listFiles:
      machine?.online && folderShown
        ? (query) => api.sharedFiles(machine.id, folderShown, query) as unknown as Promise<FilesAnswer>
        : null,
    filesHeading: 'Files',
    fileLimit: 6,
    folderLimit: 3,
    pause: 150,
    failedText: 'The folder could not be read.',
    tasks: [],
    commands: agentRecord?.commands ?? [],
    commandsHeading: `From ${agentShown}`,
  });
  const ready = canStart({ machine, folder: folderShown, agentId: agent, text, hasTask: task !== null, attachments: attachments.length });

  useEffect(() => {
    loadTemplates();
    api.environment(project.id).then(
      (a) => a.default_environment && setEnvironment(a.default_environment),
      () => undefined,
    );
    const fromAddress = taskParam();
    api.tasks(project.id).then(
      (a) => {
        const list = pickTasks((a.tasks ?? []) as Record<string, unknown>[]);
        setTasks(list);
        if (fromAddress !== null) setTask(list.find((t) => t.number === fromAddress) ?? null);
      },
      () => setTasks([]),
    );
    api.references(project.id).then(
      (a) => setReferences(((a as { references?: { id: string; title?: string; url?: string }[] }).references ?? []).map((r) => ({ id: r.id, title: r.title || r.url || r.id }))),
      () => setReferences([]),
    );
    api.recentSessions(project.id).then((a) => setRecent(((a as { sessions?: RecentSession[] }).sessions ?? []) as RecentSession[]), () => setRecent([]));
  }, [project.id]);

  function loadTemplates() {
    api.sessionTemplates(project.id).then((a) => setTemplates(((a as { templates?: SessionTemplate[] }).templates ?? []) as SessionTemplate[]), () => setTemplates([]));
  }
  const chooseMachine = (id: string) => {
    setMachineId(id);
    setModel(null);
    setEffort(null);
  };
  const chooseAgent = (machineOf: string, id: string) => {
    chooseMachine(machineOf);
    setAgentId(id);
  };
  const attach = async (files: File[], pasted = false) => {
    if (files.length === 0) return;
    const result = addBatch(attachments, await readFiles(files, pasted), 'new-session');
    if (result.ok) {
      setAttachments(result.attachments);
      setError(null);
    } else setError(result.error);
  };
  const attachSections = (): AddSection[] => [
    {
      rows: [
        { key: 'files', label: 'Files or images', note: 'from this computer', run: () => document.getElementById('new-session-files')?.click() },
        {
          key: 'paste',
          label: 'Paste an image',
          run: () => void clipboardPicture(isMac).then((found) => (typeof found === 'string' ? setError(found) : attach([found], true))),
        },
        ...(references.length === 0
          ? [{ key: 'canvas', label: 'A reference from the Canvas', note: `Nothing is on ${project.name}'s Canvas yet.`, disabled: true, run: () => undefined }]
          : []),
      ],
    },
    ...(references.length > 0
      ? [{ heading: `A reference from the Canvas \u00b7 ${references.length} in ${project.name}`, rows: references.map((r) => ({ key: `r:${r.id}`, label: r.title, run: () => setAttachments((held) => [...held, { kind: 'reference' as const, id: r.id, title: r.title }]) })) }]
      : []),
    ...((tasks ?? []).length > 0
      ? [
          {
            heading: 'A task · its words and report',
            rows: (tasks ?? []).map((t) => ({
              key: `t:${t.number}`,
              label: t.key,
              note: t.title,
              run: () => setAttachments((held) => [...held, { kind: 'task' as const, key: t.key, title: t.title, text: newSessionTaskText({ key: t.key, title: t.title, description: t.description ?? null }) }]),
            })),
          },
        ]
      : []),
  ];
  const start = () => {
    if (!ready || busy || !machine || !agent) return;
    setBusy(true);
    setError(null);
    const prompt = newSessionPrompt({ box: text, task, attachments, planFirst: prefs.sessionPlanFirst(), draftPr: prefs.sessionDraftPr() });
    const body = buildStartRequest('new-session', {
      prompt,
      machine,
      agentId: agent,
      folder: folderShown,
      environment,
      taskNumber: task?.number ?? null,
      defaultAudience: prefs.sessionAudience(),
      ...agentChoices(pickChoice({ current: agentRecord?.model }, model), pickChoice({ current: agentRecord?.effort }, effort)),
      attachments,
    });
    const claim = task && needsClaim(task) ? api.taskAction(project.id, task.number, 'claim') : Promise.resolve(undefined);
    claim.then(() => api.startSession(project.id, body)).then(
      (answer) => {
        prefs.setSessionMachine(machine.id);
        const id = (answer as { id?: string }).id;
        if (id) navigate(routes.session(slug, project.key, id));
      },
      (e: unknown) => {
        setBusy(false);
        setError(e instanceof Error && e.message ? e.message : START_FAILED_NEW_SESSION);
      },
    );
  };

  if (machines && machines.length === 0) {
    return (
      <PlaceView title="New session">
        <div className="place-blank">
          <h2 className="place-title">Add a machine first</h2>
          <p className="muted">A session runs on a computer with the Dovrel Dore runner, using your own agent sign-in there.</p>
          <button type="button" className="btn pri" onClick={() => navigate(routes.settings(slug, 'machines'))}>
            Add a machine
          </button>
        </div>
      </PlaceView>
    );
  }

  const menuEntries = (): MenuEntry[] => {
    if (!popup) return [];
    switch (popup.kind) {
      case 'machine':
        return list.map((m) => ({ label: m.name, note: m.online ? undefined : 'offline', checked: m.id === machine?.id, run: () => chooseMachine(m.id) }));
      case 'agent':
        return agentPillRows(list).map((row): MenuEntry =>
          row.kind === 'machine'
            ? { kind: 'heading', label: row.label }
            : row.kind === 'add'
              ? { label: row.label, run: () => navigate(routes.settings(slug, 'machines')) }
              : {
                  label: row.label,
                  note: row.detail || undefined,
                  disabled: row.disabled || row.kind !== 'agent',
                  checked: row.machineId === machine?.id && row.agentId === agent,
                  run: () => row.machineId && row.agentId && chooseAgent(row.machineId, row.agentId),
                },
        );
      case 'folder':
        return (machine?.shares ?? []).map((f) => ({ label: f, checked: f === folderShown, run: () => setFolder(f) }));
      case 'model':
      case 'effort': {
        const choices = (popup.kind === 'model' ? agentRecord?.models : agentRecord?.efforts) ?? [];
        const head: MenuEntry = { kind: 'heading', label: pickerHead(agentListName(agent ?? '', agentRecord?.name), machine?.name ?? '') };
        if (choices.length === 0) return [head, { label: noChoicesText(agentListName(agent ?? '', agentRecord?.name), popup.kind, machine?.name ?? ''), disabled: true, run: () => undefined }];
        const current = popup.kind === 'model' ? (model ?? agentRecord?.model) : (effort ?? agentRecord?.effort);
        const set = popup.kind === 'model' ? setModel : setEffort;
        const def = popup.kind === 'model' ? agentRecord?.model : agentRecord?.effort;
        return [head, ...choices.map((c) => ({ label: c.name, note: c.description, checked: c.value === current, run: () => set(pickChoice({ current: def }, c.value)) }))];
      }
      case 'environment':
        return Object.keys(ENVIRONMENT_LABELS).map((value) => ({ label: environmentLabel(value), checked: value === environment, run: () => setEnvironment(value) }));
      case 'recent':
        return [];
      case 'templates':
        return [];
      case 'more':
        return [
          {
            label: 'Save what is written as a template',
            disabled: text.trim() === '',
            run: () =>
              api.saveSessionTemplate(project.id, text).then(
                (a) => {
                  const name = (a as { template?: { name?: string }; name?: string }).template?.name ?? (a as { name?: string }).name ?? '';
                  notice({ title: `Saved the template ${name}`, detail: `Everyone in ${project.name} can start from it.` });
                  loadTemplates();
                },
                () => notice({ tone: 'red', title: 'The template was not saved' }),
              ),
          },
          {
            label: 'Clear the box',
            run: () => {
              setText('');
              setAttachments([]);
              setTask(null);
            },
          },
        ];
    }
  };

  const open = (kind: Popup['kind']) => (e: React.MouseEvent<HTMLElement>) => setPopup({ kind, anchor: e.currentTarget });
  const modelName = agentRecord?.models?.find((m) => m.value === (model ?? agentRecord.model))?.name ?? agentRecord?.model ?? null;
  const effortName = agentRecord?.efforts?.find((m) => m.value === (effort ?? agentRecord.effort))?.name ?? agentRecord?.effort ?? null;

  return (
    <PlaceView
      title="New session"
      tools={
        <button type="button" className="icon-btn" aria-label="More" aria-haspopup="menu" onClick={open('more')}>
          <MoreHorizontal size={16} aria-hidden />
        </button>
      }
    >
      <div className="newsess-wrap">
        <div className="newsess">
          <h2>What should we build?</h2>
          <p className="muted">Say what to change. The agent works on its own branch on the machine you pick, and asks before anything risky.</p>
          {machinesError && <p className="err">{machinesError}</p>}
          <div className="box big">
            {suggest.view}
            <AttachedChips list={attachments} onRemove={(i) => setAttachments(attachments.filter((_, j) => j !== i))} />
            <TypingBox
              max={240}
              value={text}
              aria-label="What should we build?"
              placeholder={boxPlaceholder(task?.key ?? null)}
              autoFocus
              onText={setText}
              onCaret={setCaret}
              onFiles={attach}
              onKeyDown={(e) => {
                if (suggest.onKey(e)) return;
                const mod = isMac ? e.metaKey : e.ctrlKey;
                if (mod && e.key === 'Enter') {
                  e.preventDefault();
                  start();
                } else if (mod && e.key.toLowerCase() === 'u') {
                  e.preventDefault();
                  document.getElementById('new-session-files')?.click();
                }
              }}
            />
            <FilesInput id="new-session-files" onFiles={attach} />
            <div className="box-bar">
              <div className="box-pills">
                <button type="button" className="icon-btn" aria-label="Attach" data-tip="Attach" aria-haspopup="dialog" onClick={(e) => setAttaching(e.currentTarget.getBoundingClientRect())}>
                  <Paperclip size={15} aria-hidden />
                </button>
                {list.length >= 2 && machine && (
                  <button type="button" className="btn sm ghost" aria-label="Machine" onClick={open('machine')}>
                    {machine.name}
                    <ChevronDown size={12} aria-hidden />
                  </button>
                )}
                <button type="button" className="btn sm ghost" aria-label="Agent" onClick={open('agent')}>
                  {agent ? agentListName(agent, agentRecord?.name) : 'Pick an agent'}
                  <ChevronDown size={12} aria-hidden />
                </button>
                {machine && machine.shares.length > 0 && (
                  <button type="button" className="btn sm ghost" aria-label="Folder" onClick={open('folder')}>
                    {folderShown.split('/').pop() || folderShown}
                    <ChevronDown size={12} aria-hidden />
                  </button>
                )}
                {agent && (
                  <button type="button" className="btn sm ghost" aria-label="Model" onClick={open('model')}>
                    {modelName ? pillName(modelName) : 'Model'}
                    <ChevronDown size={12} aria-hidden />
                  </button>
                )}
                {agent && (agentRecord?.efforts?.length ?? 0) > 0 && (
                  <button type="button" className="btn sm ghost" aria-label="Effort" onClick={open('effort')}>
                    {effortName ? pillName(effortName) : 'Effort'}
                    <ChevronDown size={12} aria-hidden />
                  </button>
                )}
                <button type="button" className="btn sm ghost" aria-label="Environment" onClick={open('environment')}>
                  {environmentLabel(environment)}
                  <ChevronDown size={12} aria-hidden />
                </button>
              </div>
              {/* Kept together at the right: the pills wrap before the start button does. */}
              <div className="box-go">
                <button type="button" className="btn sm ghost" onClick={open('recent')}>
                  Recent
                </button>
                <button type="button" className="btn sm ghost" onClick={open('templates')}>
                  Templates
                </button>
                <button type="button" className="btn sm pri" disabled={!ready || busy} onClick={start}>
                  Start the session
                </button>
              </div>
            </div>
            {error && (
              <p className="err box-err" role="alert">
                {error}
              </p>
            )}
          </div>
          <div className="notes">
            {newSessionNotes(machine).map((n, i) => (
              <p key={i} className="muted">
                {n.text}
                {n.code && <code>{n.code}</code>}
                {n.after}
              </p>
            ))}
          </div>
        </div>
        <TaskPicker tasks={tasks} meId={frame.me.user.id} picked={task?.number ?? null} onPick={setTask} now={now} />
      </div>
      {attaching && (
        <AddMenu
          at={attaching}
          below
          label="Attach"
          search="Attach"
          sections={attachSections()}
          foot="The agent gets a copy. Files stay with this session, not on the Canvas."
          onClose={() => setAttaching(null)}
        />
      )}
      {popup?.kind === 'templates' && (
        <TemplatesMenu
          at={popup.anchor.getBoundingClientRect()}
          projectId={project.id}
          projectName={project.name}
          archived={project.status === 'archived'}
          templates={templates ?? []}
          onPick={(t) => setText(t.body)}
          onChanged={loadTemplates}
          onClose={() => setPopup(null)}
        />
      )}
      {popup?.kind === 'recent' && (
        <RecentMenu
          at={popup.anchor.getBoundingClientRect()}
          projectName={project.name}
          recent={recent ?? []}
          onPick={(r) => {
            const pick = pickRecent(r, list);
            setText(pick.text);
            if (pick.machineId) setMachineId(pick.machineId);
            if (pick.agentId) setAgentId(pick.agentId);
            if (pick.folder) setFolder(pick.folder);
          }}
          onClose={() => setPopup(null)}
        />
      )}
      {popup && popup.kind !== 'templates' && popup.kind !== 'recent' && <Menu anchor={popup.anchor} label={popup.kind} entries={menuEntries()} onClose={() => setPopup(null)} />}
    </PlaceView>
  );
}
