// "New project": from a folder a machine shares, through a talk with the person's agent, or empty.
import { useMemo, useState, type KeyboardEvent } from 'react';
import { MACHINES_FAILED, useMachines } from '../../agents/machines/views/use-machines.ts';
import { FolderGit2, MessagesSquare, Square } from 'lucide-react';
import { api } from '../../core/api/catalogue.ts';
import type { Project, Workspace } from '../../core/api/types.ts';
import { routes } from '../../core/routes/builders.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { useSession } from '../../core/signin/session-context.ts';
import { Dialog } from '../../core/ui/Dialog.tsx';
import { cleanKey } from '../shared/project-rules.ts';
import {
  drafts,
  effectiveWay,
  firstWay,
  folderChoices,
  folderHint,
  folderWayDisabled,
  IDEA_MAX,
  keyPlaceholder,
  keyTip,
  NAME_MAX,
  newProjectColour,
  NO_SHARED_FOLDER,
  shownName,
  WAYS,
  type SharedMachine,
  type StartWay,
} from './new-project-rules.ts';
import { ProjectTile } from './ProjectCard.tsx';
import { refusal } from './refusal.ts';

interface Props {
  workspace: Workspace;
  projects: readonly Project[];
  start: 'new' | 'compose';
  /** Re-reads the projects; resolves once the new list is in. */
  reloadProjects: () => Promise<void>;
  onClose: () => void;
}

const WAY_ICONS = { folder: FolderGit2, talk: MessagesSquare, empty: Square } as const;

export function NewProjectDialog({ workspace, projects, start, reloadProjects, onClose }: Props) {
  const session = useSession();
  // Read on opening and every 10 s, like every machine picker; a failed read counts as no folder.
  const list = useMachines();
  const machinesFailed = list.machines === null && list.error !== null;
  const machines: readonly SharedMachine[] | null = list.machines ?? (machinesFailed ? [] : null);
  const choices = useMemo(() => folderChoices(machines ?? []), [machines]);
  const [picked, setPicked] = useState(firstWay(start));
  const [folderValue, setFolderValue] = useState<string | null>(null);
  const [typedName, setTypedName] = useState<string | null>(null);
  const [key, setKey] = useState('');
  const [open, setOpen] = useState(true);
  const [idea, setIdea] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const way: StartWay = machines === null && picked === 'folder' ? 'folder' : effectiveWay(picked, choices);
  const folder = choices.find((c) => c.value === folderValue) ?? choices[0] ?? null;
  const name = shownName(typedName, folder, way);
  const disabledFolder = folderWayDisabled(machines !== null, choices);
  const tip = keyTip(key, name);
  const myDrafts = drafts(projects);

  const create = async () => {
    if (name.trim() === '' || busy) return;
    setBusy(true);
    setError(null);
    try {
      const made = await api.createProject(workspace.id, {
        name: name.trim(),
        key: key === '' ? null : key,
        color: newProjectColour(projects),
        goal: null,
        repository: way === 'folder' && folder ? { machine_id: folder.machineId, folder: folder.folder } : null,
        open_to_workspace: open,
      });
      await reloadProjects();
      void session.refresh();
      onClose();
      navigate(routes.project(workspace.slug, made.key));
    } catch (err) {
      setError(refusal(err, 'Could not create the project.'));
      setBusy(false);
    }
  };

  const startTalk = async () => {
    const text = idea.trim();
    if (text === '' || busy) return;
    setBusy(true);
    setError(null);
    try {
      const { project } = await api.startDraft(workspace.id, text);
      await reloadProjects();
      onClose();
      navigate(routes.project(workspace.slug, project.key));
    } catch (err) {
      setError(refusal(err, 'The draft was not started.'));
      setBusy(false);
    }
  };

  const ideaKey = (e: KeyboardEvent) => {
    if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      void startTalk();
    }
  };

  const talk = way === 'talk';
  const footer = talk ? (
    <>
      <span className="np-note">It stays a draft only you see.</span>
      <button type="button" className="btn" onClick={onClose}>
        Cancel
      </button>
      <button type="button" className="btn pri" disabled={idea.trim() === '' || busy} onClick={() => void startTalk()}>
        Start the talk
      </button>
    </>
  ) : (
    <>
      <button type="button" className="btn" onClick={onClose}>
        Cancel
      </button>
      <button type="button" className="btn pri" disabled={name.trim() === '' || busy} onClick={() => void create()}>
        Create project
      </button>
    </>
  );

  return (
    <Dialog title="New project" description="One product or codebase, with its own tasks, sessions and context." onClose={onClose} footer={footer}>
      <div className="np-form">
        <div className="field">
          <span className="label" id="np-how">
            How to start it
          </span>
          <div className="np-ways" role="radiogroup" aria-labelledby="np-how">
            {WAYS.map((w) => {
              const Icon = WAY_ICONS[w.way];
              const off = w.way === 'folder' && disabledFolder;
              const on = way === w.way;
              return (
                <button
                  key={w.way}
                  type="button"
                  role="radio"
                  aria-checked={on}
                  aria-disabled={off || undefined}
                  data-tip={off ? NO_SHARED_FOLDER : undefined}
                  className={`np-way${on ? ' on' : ''}`}
                  onClick={() => !off && setPicked(w.way)}
                >
                  <Icon size={16} aria-hidden />
                  <span className="np-way-title">{w.title}</span>
                  <span className="np-way-text">{w.text}</span>
                </button>
              );
            })}
          </div>
        </div>

        {machinesFailed && !talk && <p className="hint">{MACHINES_FAILED}</p>}
        {talk ? (
          <>
            <div className="field">
              <label className="label" htmlFor="np-idea">
                What do you want to build?
              </label>
              <textarea
                id="np-idea"
                className="inp np-idea"
                autoFocus
                maxLength={IDEA_MAX}
                placeholder="What it is, who it is for, what you have seen that it should be like."
                aria-describedby="np-idea-hint"
                value={idea}
                onChange={(e) => setIdea(e.target.value)}
                onKeyDown={ideaKey}
              />
              <span className="hint" id="np-idea-hint">
                Your agent asks a few questions and drafts the goal and first tasks. Nothing is made until you create it.
              </span>
            </div>
            {myDrafts.length > 0 && (
              <div className="field">
                <span className="label">Or carry on with a draft</span>
                <div className="np-drafts">
                  {myDrafts.map((d) => (
                    <button
                      key={d.id}
                      type="button"
                      className="np-draft"
                      onClick={() => {
                        onClose();
                        navigate(routes.project(workspace.slug, d.key));
                      }}
                    >
                      <ProjectTile project={d} size="sm" />
                      <span>{d.name}</span>
                    </button>
                  ))}
                </div>
              </div>
            )}
          </>
        ) : (
          <>
            {way === 'folder' && (
              <div className="field">
                <span className="label" id="np-folder">
                  Folder
                </span>
                {machines === null ? (
                  <span className="hint">Loading your machines</span>
                ) : (
                  <>
                    <div className="np-folders" role="radiogroup" aria-labelledby="np-folder">
                      {choices.map((c) => (
                        <button
                          key={c.value}
                          type="button"
                          role="radio"
                          aria-checked={c.value === folder?.value}
                          className={`np-folder${c.value === folder?.value ? ' on' : ''}`}
                          onClick={() => setFolderValue(c.value)}
                        >
                          <span className="np-folder-machine">{c.label}</span>
                          <span className="np-folder-path">{c.note}</span>
                        </button>
                      ))}
                    </div>
                    {folder && <span className="hint">{folderHint(folder, projects)}</span>}
                  </>
                )}
              </div>
            )}
            <div className="np-row">
              <label className="field np-name">
                <span className="label">Name</span>
                <input
                  className="inp"
                  autoFocus={way !== 'folder'}
                  maxLength={NAME_MAX}
                  value={name}
                  onChange={(e) => setTypedName(e.target.value)}
                  onKeyDown={(e) => e.key === 'Enter' && void create()}
                />
              </label>
              <label className="field np-key">
                <span className="label">Key</span>
                <input
                  className="inp"
                  placeholder={keyPlaceholder(name)}
                  value={key}
                  onChange={(e) => setKey(cleanKey(e.target.value))}
                  onKeyDown={(e) => e.key === 'Enter' && void create()}
                />
              </label>
            </div>
            {tip && <span className="hint np-key-tip">{tip}</span>}
            <div className="field">
              <span className="label" id="np-who">
                Who can open it
              </span>
              <div className="np-who" role="radiogroup" aria-labelledby="np-who">
                <label className="np-choice">
                  <input type="radio" name="np-who" checked={open} onChange={() => setOpen(true)} />
                  Everyone in {workspace.name}
                </label>
                <label className="np-choice">
                  <input type="radio" name="np-who" checked={!open} onChange={() => setOpen(false)} />
                  Only the people added
                </label>
              </div>
            </div>
          </>
        )}
        {error && (
          <p className="err" role="alert">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}
