// Start a project: from a shared folder, by talking it through with the agent, or empty.
import { useEffect, useState, type FormEvent, type KeyboardEvent } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { routes } from '../../../core/routes/builders.ts';
import { cleanKey, KEY_MAX, suggestKey, swatchFor } from '../../shared/project-rules.ts';
import { shownMachine, type RunMachine } from '../rules/pick.ts';
import { createLabel, folderChoices, GUEST_TEXT, MOVE_ON_SHARE, nameForFolder, noFolderText, PROJECT_LEAD, type Way } from '../rules/project-step.ts';
import { failure } from './failure.ts';
import type { StepProps } from './guide-context.ts';
import { Actions, StepHead } from './StepHead.tsx';

export function ProjectStep({ workspace, facts, projects, mine, pick, setMade, setTyped, go, next, leave }: StepProps) {
  const own = (mine ?? []) as unknown as RunMachine[];
  const choices = folderChoices(own, projects);
  const [way, setWay] = useState<Way | null>(null);
  const shownWay: Way = way ?? (choices.length > 0 ? 'folder' : 'empty');
  const [folder, setFolder] = useState<string | null>(null);
  const chosen = choices.find((c) => c.value === folder) ?? choices.find((c) => c.recommended) ?? choices[0] ?? null;
  const [typedName, setTypedName] = useState<string | null>(null);
  const name = typedName ?? (shownWay === 'folder' && chosen ? nameForFolder(chosen.folder) : '');
  const [key, setKey] = useState('');
  const [idea, setIdea] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => setTyped(shownWay === 'talk' ? '' : name), [name, shownWay, setTyped]);

  const head = <StepHead n={5} title="Start a project" lead={PROJECT_LEAD} />;
  if (workspace.role === 'guest') {
    return (
      <section className="fr-step-body">
        {head}
        <p>{GUEST_TEXT}</p>
        <Actions>
          <button type="button" className="btn" onClick={next}>
            Do it later
          </button>
        </Actions>
      </section>
    );
  }

  const machine = shownMachine(own, pick);
  const several = own.filter((m) => m.shares.length > 0).length > 1;
  const agentName = facts.agent?.name ?? 'Your agent';
  const create = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || !name.trim()) return;
    setBusy(true);
    setError(null);
    try {
      const made = (await api.createProject(workspace.id, {
        name: name.trim(),
        key: key || null,
        color: swatchFor(projects.length),
        goal: null,
        repository: shownWay === 'folder' && chosen ? { machine_id: chosen.machineId, folder: chosen.folder } : null,
        open_to_workspace: true,
      })) as Project;
      setMade(made);
      go('ready');
    } catch (e) {
      setError(failure(e, 'Could not create the project.'));
      setBusy(false);
    }
  };
  const talk = async () => {
    const text = idea.trim();
    if (busy || !text) return;
    setBusy(true);
    setError(null);
    try {
      const { project } = await api.startDraft(workspace.id, text);
      await leave(routes.project(workspace.slug, project.key));
    } catch (e) {
      setError(failure(e, 'The draft was not started.'));
      setBusy(false);
    }
  };
  const onIdeaKey = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
      e.preventDefault();
      void talk();
    }
  };

  const ways: { id: Way; title: string; text: string }[] = [
    { id: 'folder', title: 'From a folder', text: 'A folder your machine shares. Its instructions and recent history are read first.' },
    { id: 'talk', title: 'Talk it through', text: `${agentName} asks a few questions and drafts the goal and first tasks.` },
    { id: 'empty', title: 'Empty', text: 'Just a name. Add tasks, people and context yourself.' },
  ];
  return (
    <section className="fr-step-body">
      {head}
      <div className="fr-ways" role="radiogroup" aria-label="How to begin">
        {ways.map((w) => (
          <label key={w.id} className={`fr-way${shownWay === w.id ? ' on' : ''}`}>
            <input type="radio" name="fr-way" value={w.id} checked={shownWay === w.id} onChange={() => setWay(w.id)} />
            <strong>{w.title}</strong>
            <span className="hint">{w.text}</span>
          </label>
        ))}
      </div>
      {shownWay === 'talk' ? (
        <div className="fr-form">
          <div className="field">
            <label htmlFor="fr-idea">What are you making, and who is it for? A sentence or two is enough.</label>
            <textarea id="fr-idea" className="inp" value={idea} maxLength={4000} autoFocus onChange={(e) => setIdea(e.target.value)} onKeyDown={onIdeaKey} />
            <span className="hint">Nothing is made until you press Create at the end. The talk is kept with the draft.</span>
          </div>
          {error && (
            <p className="err" role="alert">
              {error}
            </p>
          )}
          <Actions>
            <button type="button" className="btn" onClick={next}>
              Do it later
            </button>
            <button type="button" className="btn pri" disabled={busy || !idea.trim()} onClick={() => void talk()}>
              Start the talk
            </button>
          </Actions>
        </div>
      ) : (
        <form className="fr-form" onSubmit={create} noValidate aria-busy={busy}>
          {shownWay === 'folder' && (
            <div className="field">
              <span className="label">{`Folders on ${several ? 'your machine' : (machine?.name ?? 'your machine')}`}</span>
              {choices.length > 0 && (
                <div className="fr-choices" role="radiogroup" aria-label="Folders">
                  {choices.map((c) => (
                    <label key={c.value} className={`fr-choice${chosen?.value === c.value ? ' on' : ''}`}>
                      <input type="radio" name="fr-folder" value={c.value} checked={chosen?.value === c.value} onChange={() => setFolder(c.value)} />
                      <span className="fr-choice-text">
                        <code>{c.label}</code>
                        <span className="hint">{c.note}</span>
                      </span>
                      {c.recommended && <span className="pill acc sm">recommended</span>}
                    </label>
                  ))}
                </div>
              )}
              <span className="hint">
                {choices.length === 0 ? noFolderText(machine?.name ?? null) : ''}
                {MOVE_ON_SHARE}
              </span>
            </div>
          )}
          <div className="fr-row">
            <div className="field">
              <label htmlFor="fr-name">Name</label>
              <input id="fr-name" className="inp" value={name} maxLength={80} placeholder="Storefront" onChange={(e) => setTypedName(e.target.value)} />
            </div>
            <div className="field fr-key">
              <label htmlFor="fr-key">Key</label>
              <input
                id="fr-key"
                className="inp"
                value={key}
                maxLength={KEY_MAX}
                placeholder={suggestKey(name) || 'STO'}
                onChange={(e) => setKey(cleanKey(e.target.value))}
              />
            </div>
          </div>
          {error && (
            <p className="err" role="alert">
              {error}
            </p>
          )}
          <Actions>
            <button type="button" className="btn" onClick={next}>
              Do it later
            </button>
            <button type="submit" className="btn pri" disabled={busy || !name.trim()}>
              {createLabel(name)}
            </button>
          </Actions>
        </form>
      )}
    </section>
  );
}
