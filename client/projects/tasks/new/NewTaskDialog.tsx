// "New task" / "New bug": the project, the kind and the key it will most likely get, a one-line title,
// the Markdown description with files and pictures, the properties, and the agent's draft.
import { useEffect, useRef, useState, type DragEvent } from 'react';
import { AtSign, ChevronDown, ImagePlus, Paperclip, Sparkles, X } from 'lucide-react';
import '../../../assets/styles/task-new.css';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { taskMade } from '../../../core/frame/new-task-event.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { routes } from '../../../core/routes/builders.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { parseLabel, parseTask, type Label } from '../model/index.ts';
import { addBelow } from './agent-draft.ts';
import { AgentDraftPanel } from './AgentDraftPanel.tsx';
import { DescriptionEditor, type EditorHandle } from './DescriptionEditor.tsx';
import { filesToSend, shownUploads, stillUploading, uploadLine } from './files.ts';
import { insertPicture, pictureIds, pictureMarkdown } from './pictures.ts';
import { Properties } from './Properties.tsx';
import { refusal } from '../model/refusal.ts';
import {
  createdToast,
  createInput,
  createRefusal,
  draftToKeep,
  KIND_WORDS,
  nextKey,
  oneLineTitle,
  projectSwitchRefusal,
  referencesToFile,
  startingWords,
  TITLE_LIMIT,
  type NewKind,
} from './rules.ts';
import { useAgentDraft } from './use-agent-draft.ts';
import { useProjectData } from './use-project-data.ts';
import { useUploads } from './use-uploads.ts';

export interface NewTaskDialogProps {
  slug: string;
  readerId: string;
  projects: readonly Project[];
  projectId: string;
  kind: NewKind;
  title?: string;
  description?: string;
  /** The token of the screen that asked for the dialog, told once the task is made. */
  madeFor?: string;
  /** The Canvas reference the task is made from: its project is fixed and it is filed under the task. */
  sourceReference?: string;
  onClose(): void;
}

function keptDraft(projectId: string) {
  const d = prefs.taskDraft(projectId);
  return draftToKeep(d.title, d.description);
}

function storeDraft(projectId: string, title: string, description: string) {
  const keep = draftToKeep(title, description);
  prefs.setTaskDraft(projectId, keep ? JSON.stringify(keep) : null);
}

export default function NewTaskDialog(props: NewTaskDialogProps) {
  const [projectId, setProjectId] = useState(props.projectId);
  const project = props.projects.find((p) => p.id === projectId) ?? null;
  const [kind, setKind] = useState<NewKind>(props.kind);
  const first = startingWords({ title: props.title, description: props.description }, keptDraft(props.projectId));
  const [title, setTitle] = useState(first.title);
  const [description, setDescription] = useState(first.description);
  const [assigneeId, setAssigneeId] = useState<string | null>(null);
  const [labelIds, setLabelIds] = useState<string[]>([]);
  const [dueOn, setDueOn] = useState<string | null>(null);
  const [needs, setNeeds] = useState<number[]>([]);
  const source = props.sourceReference ?? null;
  const [referenceIds, setReferenceIds] = useState<string[]>(source ? [source] : []);
  const [another, setAnother] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [dropping, setDropping] = useState(false);
  const [menu, setMenu] = useState<HTMLElement | null>(null);
  const [undo, setUndo] = useState<string | null>(null);
  const data = useProjectData(projectId);
  const uploads = useUploads(projectId);
  const draft = useAgentDraft(projectId, title);
  const titleBox = useRef<HTMLInputElement>(null);
  const editor = useRef<EditorHandle>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const pictureInput = useRef<HTMLInputElement>(null);
  const insertAt = useRef<number | null>(null);
  const words = KIND_WORDS[kind];
  const projectKey = project?.key ?? '';
  const inText = pictureIds(description);
  const shown = shownUploads(uploads.list, inText);
  const refused = createRefusal(title, stillUploading(uploads.list));
  const switchRefused = projectSwitchRefusal(source !== null, uploads.list.length > 0);

  // What is written is kept as the project's unsent draft while the dialog is open.
  const latest = useRef({ projectId, title, description });
  latest.current = { projectId, title, description };
  const sent = useRef(false);
  useEffect(() => () => {
    if (!sent.current) storeDraft(latest.current.projectId, latest.current.title, latest.current.description);
  }, []);

  useEffect(() => {
    titleBox.current?.focus();
  }, []);

  const switchProject = (id: string) => {
    if (id === projectId) return;
    storeDraft(projectId, title, description);
    const next = keptDraft(id) ?? { title: '', description: '' };
    setProjectId(id);
    setTitle(next.title);
    setDescription(next.description);
    setAssigneeId(null);
    setLabelIds([]);
    setNeeds([]);
    setReferenceIds([]);
    draft.finish();
  };

  const addFiles = (files: File[], caret: number | null) => {
    for (const file of files) {
      const name = file.name || 'pasted.png';
      uploads.add(file, name).then((stored) => {
        if (!stored || !stored.picture) return;
        setDescription((text) => {
          const at = Math.min(caret ?? text.length, text.length);
          return insertPicture(text, at, pictureMarkdown(stored.name, stored.id)).text;
        });
      });
    }
  };

  const makeLabel = async (name: string, color: string): Promise<Label> => {
    const answer = await api.createLabel(projectId, name, color);
    const label = parseLabel(answer);
    if (!label) throw new Error('no label');
    data.addLabel(label);
    return label;
  };

  const create = async () => {
    if (refused || busy || !project) return;
    setBusy(true);
    setError(null);
    try {
      const answer = await api.createTask(
        projectId,
        createInput({ kind, title, description, assigneeId, needs, labelIds, dueOn, files: filesToSend(uploads.list, inText), source: source ? { id: source, chosen: referenceIds.includes(source) } : null }),
      );
      const made = parseTask(answer);
      const key = made?.key || (typeof answer.key === 'string' ? answer.key : nextKey(projectKey, data.tasks));
      const number = made?.number ?? (typeof answer.number === 'number' ? answer.number : null);
      let unfiled = 0;
      if (number !== null) {
        for (const id of referencesToFile(referenceIds, source)) {
          await api.fileReference(projectId, id, number).catch(() => unfiled++);
        }
      } else unfiled = referencesToFile(referenceIds, source).length;
      if (props.madeFor && made) taskMade(props.madeFor, made.id);
      const toast = createdToast(kind, key, project.name, unfiled);
      const open = number === null ? undefined : { label: 'Open', run: () => navigate(routes.task(props.slug, project.key, number)) };
      notice({ title: toast.title, detail: toast.detail, action: open });
      prefs.setTaskDraft(projectId, null);
      draft.finish();
      if (another) {
        if (made) data.addTask(made);
        setTitle('');
        setDescription('');
        setNeeds([]);
        setReferenceIds([]);
        uploads.clear();
        setBusy(false);
        titleBox.current?.focus();
        return;
      }
      sent.current = true;
      props.onClose();
    } catch (err) {
      setError(refusal(err, 'Could not create the task.'));
      setBusy(false);
    }
  };

  const close = () => {
    storeDraft(projectId, title, description);
    sent.current = true;
    props.onClose();
  };

  const startDraft = () => {
    if (!draft.button.enabled) return;
    setUndo(null);
    draft.start({ aim: 'description', title, description, references: referenceIds });
  };

  const drop = (e: DragEvent) => {
    e.preventDefault();
    setDropping(false);
    const files = Array.from(e.dataTransfer.files);
    if (files.length) addFiles(files, editor.current?.caret() ?? null);
  };

  const ask = draft.run?.ask;
  const putAnswer = (answer: string) => {
    if (!ask) return;
    if (ask.aim === 'description') {
      setDescription(answer);
    } else if (ask.range) {
      const { start, end } = ask.range;
      const text = description.slice(0, start) + answer + description.slice(end);
      editor.current?.set(text, start + answer.length);
    }
    draft.finish();
  };

  return (
    <Dialog title={source ? 'New task from a reference' : words.heading} onClose={close} size="lg">
      <div
        className="tn"
        onKeyDown={(e) => {
          if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
            e.preventDefault();
            void create();
          }
        }}
        onDragOver={(e) => {
          if (!Array.from(e.dataTransfer.types).includes('Files')) return;
          e.preventDefault();
          setDropping(true);
        }}
        onDragLeave={(e) => {
          if (e.currentTarget === e.target) setDropping(false);
        }}
        onDrop={drop}
      >
        <div className="tn-crumb">
          <button
            type="button"
            className="tn-project"
            aria-haspopup="menu"
            aria-disabled={switchRefused !== null}
            data-tip={switchRefused ?? undefined}
            onClick={(e) => switchRefused === null && setMenu(e.currentTarget)}
          >
            <span className="tn-project-dot" style={{ background: project?.color }} aria-hidden />
            {project?.name ?? 'Project'}
            <ChevronDown size={13} aria-hidden />
          </button>
          <span className="tn-sep" aria-hidden>/</span>
          <div className="tn-kind" role="radiogroup" aria-label="Kind">
            {(['task', 'bug'] as const).map((k) => (
              <button key={k} type="button" role="radio" aria-checked={kind === k} className={kind === k ? 'on' : ''} onClick={() => setKind(k)}>
                {k === 'task' ? 'Task' : 'Bug'}
              </button>
            ))}
          </div>
          <span className="tn-sep" aria-hidden>/</span>
          <span className="tn-next" data-tip="The key it will most likely get" tabIndex={0}>
            {data.loaded ? nextKey(projectKey, data.tasks) : `${projectKey}-…`}
          </span>
        </div>
        <input
          ref={titleBox}
          className="tn-title"
          aria-label="Title"
          placeholder={words.titleHint}
          value={title}
          maxLength={TITLE_LIMIT}
          onChange={(e) => setTitle(oneLineTitle(e.target.value))}
          onPaste={(e) => {
            const text = e.clipboardData.getData('text');
            if (!/[\r\n]/.test(text)) return;
            e.preventDefault();
            const el = e.currentTarget;
            setTitle(oneLineTitle(title.slice(0, el.selectionStart ?? title.length) + text + title.slice(el.selectionEnd ?? title.length)));
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !e.ctrlKey && !e.metaKey && !e.nativeEvent.isComposing) {
              e.preventDefault();
              editor.current?.focus();
            }
          }}
        />
        {draft.run && draft.phase ? (
          <AgentDraftPanel
            projectId={projectId}
            agentName={draft.agentName}
            run={draft.run}
            phase={draft.phase}
            yours={draft.run.ask.aim === 'description' ? description : ''}
            onReplace={(answer) => {
              setUndo(description);
              setDescription(answer);
              draft.finish();
            }}
            onAddBelow={(answer) => {
              setDescription(addBelow(description, answer));
              draft.finish();
            }}
            onKeep={putAnswer}
            onTryAgain={draft.tryAgain}
            onTell={draft.tell}
            onDiscard={draft.finish}
          />
        ) : null}
        {undo !== null && (
          <div className="tn-undo" role="status">
            <span>Replaced your words with the draft.</span>
            <button
              type="button"
              className="btn sm ghost"
              onClick={() => {
                setDescription(undo);
                setUndo(null);
              }}
            >
              Undo
            </button>
          </div>
        )}
        <DescriptionEditor
          ref={editor}
          projectId={projectId}
          projectKey={projectKey}
          value={description}
          placeholder={words.descriptionHint}
          people={data.people}
          tasks={data.tasks}
          agentReady={draft.button.enabled}
          onChange={(text) => {
            setDescription(text);
            setUndo(null);
          }}
          onFiles={(files, caret) => addFiles(files, caret)}
          onBlock={(id, caret) => {
            if (id === 'picture') {
              insertAt.current = caret;
              fileInput.current?.click();
            } else {
              document.querySelector<HTMLButtonElement>('.tn-props .tn-prop:last-of-type')?.click();
            }
          }}
          onAgent={(aim, range) => draft.start({ aim, title, description, references: referenceIds, range })}
        />
        <Properties
          projectKey={projectKey}
          readerId={props.readerId}
          people={data.people}
          tasks={data.tasks}
          labels={data.labels}
          references={data.references}
          assigneeId={assigneeId}
          labelIds={labelIds}
          dueOn={dueOn}
          needs={needs}
          referenceIds={referenceIds}
          onAssignee={setAssigneeId}
          onLabels={setLabelIds}
          onDue={setDueOn}
          onNeeds={setNeeds}
          onReferences={setReferenceIds}
          onMakeLabel={makeLabel}
        />
        {shown.length > 0 && (
          <ul className="tn-files" aria-label="Attachments">
            {shown.map((u) => (
              <li key={u.key} className="tn-file">
                <Paperclip size={13} aria-hidden />
                <span className="tn-file-name">{u.name}</span>
                <span className="tn-quiet">{uploadLine(u, u.fileId !== null && inText.has(u.fileId))}</span>
                {!u.picture && u.fileId !== null && (
                  <button type="button" className="icon-btn" aria-label={`Take off ${u.name}`} data-tip={`Take off ${u.name}`} onClick={() => uploads.takeOff(u.key)}>
                    <X size={13} aria-hidden />
                  </button>
                )}
              </li>
            ))}
          </ul>
        )}
        <div className="tn-foot">
          <div className="tn-tools">
            <button type="button" className="icon-btn" aria-label="Attach a file" data-tip="Attach a file" onClick={() => fileInput.current?.click()}>
              <Paperclip size={15} aria-hidden />
            </button>
            <button
              type="button"
              className="icon-btn"
              aria-label="Add a picture"
              data-tip="Add a picture to the description"
              onClick={() => {
                insertAt.current = editor.current?.caret() ?? null;
                pictureInput.current?.click();
              }}
            >
              <ImagePlus size={15} aria-hidden />
            </button>
            <button
              type="button"
              className="icon-btn"
              aria-label="Mention someone"
              data-tip="Mention someone"
              onClick={() => {
                const at = editor.current?.caret() ?? description.length;
                const lead = at > 0 && !/\s/.test(description[at - 1]) ? ' @' : '@';
                editor.current?.set(description.slice(0, at) + lead + description.slice(at), at + lead.length, true);
              }}
            >
              <AtSign size={15} aria-hidden />
            </button>
            <button type="button" className="btn sm ghost" aria-disabled={!draft.button.enabled} data-tip={draft.button.tip} onClick={startDraft}>
              <Sparkles size={13} aria-hidden /> Draft with your agent
            </button>
          </div>
          <div className="tn-send">
            {error && (
              <p className="err" role="alert">
                {error}
              </p>
            )}
            {!source && (
              <label className="tn-another">
                <input type="checkbox" checked={another} onChange={(e) => setAnother(e.target.checked)} /> Create another
              </label>
            )}
            <button
              type="button"
              className="btn pri"
              aria-disabled={refused !== null || busy}
              data-tip={refused ?? undefined}
              data-tip-kbd="Ctrl Enter"
              onClick={() => void create()}
            >
              {words.create}
            </button>
          </div>
        </div>
        {dropping && (
          <div className="tn-drop" aria-hidden>
            <strong>Drop to add it</strong>
            <span>Pictures go in the description where you drop them.</span>
            <span>Other files go under Attachments. Up to 10 MB each.</span>
          </div>
        )}
        <input
          ref={fileInput}
          type="file"
          multiple
          hidden
          onChange={(e) => {
            const files = Array.from(e.target.files ?? []);
            e.target.value = '';
            addFiles(files, insertAt.current ?? editor.current?.caret() ?? null);
            insertAt.current = null;
          }}
        />
        <input
          ref={pictureInput}
          type="file"
          accept="image/png,image/jpeg,image/gif,image/webp"
          multiple
          hidden
          aria-label="Picture to add"
          onChange={(e) => {
            const files = Array.from(e.target.files ?? []);
            e.target.value = '';
            addFiles(files, insertAt.current ?? editor.current?.caret() ?? null);
            insertAt.current = null;
          }}
        />
      </div>
      {menu && (
        <Menu
          anchor={menu}
          label="Project"
          onClose={() => setMenu(null)}
          entries={props.projects.map((p) => ({ label: p.name, note: p.key, checked: p.id === projectId, run: () => switchProject(p.id) }))}
        />
      )}
    </Dialog>
  );
}
