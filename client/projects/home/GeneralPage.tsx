// Project settings, General: name and key, goal, colour, status and who can open the project, with
// the page menu that archives it or takes it out of the archive.
import { useEffect, useMemo, useState } from 'react';
import { Check, Ellipsis, Lock } from 'lucide-react';
import { api } from '../../core/api/catalogue.ts';
import type { Project } from '../../core/api/types.ts';
import type { ProjectChanges } from '../../core/api/workspaces.ts';
import { PageHead, Section } from '../../core/account/PageHead.tsx';
import { messageOf } from '../../core/account/use-load.ts';
import { useFrame } from '../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../core/frame/place-registry.ts';
import { signal } from '../../core/prefs/signals.ts';
import { routes } from '../../core/routes/builders.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { Menu, type MenuEntry } from '../../core/ui/Menu.tsx';
import { notice } from '../../core/ui/notice.ts';
import { cleanKey, STATUS_INFO, statusOf } from '../shared/project-rules.ts';
import { ProjectRoles } from '../people/ProjectRoles.tsx';
import { ClosingDialogView } from './ClosingDialog.tsx';
import {
  addedText,
  canOpenTodayText,
  closedToast,
  closingDialog,
  colourChoices,
  editing,
  GENERAL_TEXTS as T,
  GOAL_MAX,
  generalStatuses,
  keyLockHint,
  keySaved,
  NAME_MAX,
  openedToast,
  openToAllText,
  sameColour,
  type ClosingPerson,
} from './general-rules.ts';
import { StatusIconView } from './HomePage.tsx';
import { readPerson } from './people-read.ts';
import { changeStatus } from './status-change.ts';
import { useProjectPeople, useSummary } from './use-home-data.ts';
import '../../assets/styles/account.css';
import '../../assets/styles/home.css';

export function GeneralPage({ workspace, project }: PlaceProps) {
  if (!project) return null;
  return <General key={project.id} project={project} slug={workspace.slug} />;
}

function General({ project, slug }: { project: Project; slug: string }) {
  const frame = useFrame();
  const workspace = frame.workspace;
  const guest = workspace.role === 'guest';
  const [refusal, setRefusal] = useState<string | null>(null);
  const [menuAt, setMenuAt] = useState<HTMLElement | null>(null);
  const [closing, setClosing] = useState(false);
  const [peopleTick, setPeopleTick] = useState(0);
  const people = useProjectPeople(project.id, peopleTick);
  const summary = useSummary(workspace.id, project.id, project.last_seq);
  const mayManage = people.state === 'read' ? people.people.may_manage : workspace.role === 'admin';
  const edit = editing(project, mayManage);
  const mayStatus = !guest && (project.personal || mayManage);
  const taskCount = summary ? Number(summary.tasks) || 0 : 0;
  const keyHint = keyLockHint(project.key, taskCount);

  const [name, setName] = useState(project.name);
  const [key, setKey] = useState(project.key);
  const [goal, setGoal] = useState(project.goal ?? '');
  const restore = () => {
    setName(project.name);
    setKey(project.key);
    setGoal(project.goal ?? '');
  };
  // A saved change comes back with the projects: the fields follow it.
  useEffect(restore, [project.name, project.key, project.goal]); // eslint-disable-line react-hooks/exhaustive-deps

  const save = async (changes: ProjectChanges, done: string, after?: (saved: Project) => void): Promise<boolean> => {
    setRefusal(null);
    try {
      const saved = await api.updateProject(project.id, changes);
      await frame.reloadProjects();
      after?.(saved);
      notice({ title: done });
      return true;
    } catch (err) {
      setRefusal(messageOf(err, T.refused));
      restore();
      return false;
    }
  };

  const saveName = () => {
    const wanted = name.trim();
    if (wanted === '' || wanted === project.name) return setName(project.name);
    void save({ name: wanted }, T.nameSaved);
  };
  const saveKey = () => {
    const wanted = cleanKey(key);
    if (wanted === '' || wanted === project.key) return setKey(project.key);
    void save({ key: wanted }, keySaved(wanted), (saved) => navigate(routes.general(slug, saved.key || wanted), { replace: true }));
  };
  const saveGoal = () => {
    const wanted = goal.trim();
    if (wanted === (project.goal ?? '').trim()) return;
    void save({ goal: wanted }, T.goalSaved);
  };
  const keys = (e: React.KeyboardEvent<HTMLInputElement | HTMLTextAreaElement>) => {
    if (e.key === 'Escape') {
      restore();
      e.currentTarget.dataset.cancel = '1';
      e.currentTarget.blur();
    } else if (e.key === 'Enter' && !e.shiftKey) {
      e.preventDefault();
      e.currentTarget.blur();
    }
  };
  const onLeave = (run: () => void) => (e: React.FocusEvent<HTMLInputElement | HTMLTextAreaElement>) => {
    if (e.currentTarget.dataset.cancel) {
      delete e.currentTarget.dataset.cancel;
      return;
    }
    run();
  };

  const persons: ClosingPerson[] = useMemo(() => {
    if (people.state === 'read') return people.people.people.map((p) => readPerson(p, frame.members.map((m) => m.user)));
    // Without the project's people, everyone the workspace lets in is counted as losing it.
    return frame.members.map((m) => ({
      id: m.user.id,
      display_name: m.user.display_name,
      email: m.user.email ?? '',
      project_role: null,
      workspace_role: m.role,
      holds: [],
      sessions: null,
    }));
  }, [people, frame.members]);
  const dialog = closingDialog(project.name, workspace.name, persons);
  const added = persons.filter((p) => p.project_role !== null).length;
  const openers = frame.members.filter((m) => m.role !== 'guest').length;

  const openToAll = () => {
    if (project.open_to_workspace) return;
    void save({ open_to_workspace: true }, openedToast(workspace.name, project.name));
  };
  const closeToAdded = () => {
    if (!project.open_to_workspace) return;
    if (dialog.atOnce) void save({ open_to_workspace: false }, closedToast(project.name));
    else setClosing(true);
  };

  const archived = statusOf(project.status) === 'archived';
  const others = frame.projects.filter((p) => p.id !== project.id && statusOf(p.status) !== 'draft');
  const menu: MenuEntry[] = [
    archived
      ? { label: T.unarchive, disabled: guest, run: () => void changeStatus(project, 'in_progress', frame.reloadProjects) }
      : { label: T.archive, disabled: guest, run: () => void changeStatus(project, 'archived', frame.reloadProjects) },
    ...(!project.personal && mayManage ? [{ label: T.invite, run: () => signal('invite', project.id) }] : []),
    ...(others.length > 0 ? [{ kind: 'separator' as const }] : []),
    ...others.map((p) => ({ label: `Settings of ${p.name}`, run: () => navigate(routes.general(slug, p.key)) })),
  ];

  const colours = colourChoices(project.color);
  const readOnly = edit.why ? <span className="gen-ro">{edit.why}</span> : undefined;

  return (
    <div className="acct-page gen">
      <PageHead
        title="General"
        lead={project.name}
        error={refusal}
        actions={
          <button type="button" className="icon-btn" aria-label="Page menu" aria-haspopup="menu" onClick={(e) => setMenuAt(e.currentTarget)}>
            <Ellipsis size={15} aria-hidden />
          </button>
        }
      />
      {edit.banner && (
        <div className="gen-archived" role="status">
          {edit.banner}
        </div>
      )}

      <Section title={T.nameAndKey} about={T.nameAndKeyNote} actions={readOnly}>
        <div className="gen-line">
          <div className="field gen-name">
            <label htmlFor="gen-name">Name</label>
            <input
              id="gen-name"
              className="inp"
              value={name}
              maxLength={NAME_MAX}
              disabled={!edit.may}
              onChange={(e) => setName(e.target.value)}
              onBlur={onLeave(saveName)}
              onKeyDown={keys}
            />
          </div>
          <div className="field gen-key">
            <label htmlFor="gen-key">Key</label>
            <div className="gen-key-box">
              <input
                id="gen-key"
                className="inp mono"
                value={key}
                disabled={!edit.may || keyHint !== null}
                onChange={(e) => setKey(cleanKey(e.target.value))}
                onBlur={onLeave(saveKey)}
                onKeyDown={keys}
              />
              {keyHint && <Lock size={12} aria-hidden className="gen-lock" />}
            </div>
          </div>
        </div>
        {keyHint && <p className="hint">{keyHint}</p>}
      </Section>

      <Section title={T.goal} about={T.goalNote} actions={readOnly}>
        <textarea
          className="inp gen-goal"
          aria-label={T.goal}
          placeholder={T.goalPlaceholder}
          value={goal}
          maxLength={GOAL_MAX}
          rows={3}
          disabled={!edit.may}
          onChange={(e) => setGoal(e.target.value)}
          onBlur={onLeave(saveGoal)}
          onKeyDown={keys}
        />
      </Section>

      <Section title={T.colour} about={T.colourNote} actions={readOnly}>
        <div className="gen-swatches" role="radiogroup" aria-label={T.colour}>
          {colours.map((c) => {
            const on = sameColour(c, project.color);
            return (
              <button
                key={c}
                type="button"
                role="radio"
                aria-checked={on}
                aria-label={c}
                className={`gen-swatch${on ? ' on' : ''}`}
                style={{ background: c }}
                disabled={!edit.may}
                onClick={() => !on && void save({ color: c }, T.colourSaved)}
              >
                {on && <Check size={13} aria-hidden />}
              </button>
            );
          })}
        </div>
      </Section>

      <Section title={T.status} about={T.statusNote}>
        {guest ? (
          <p>{STATUS_INFO[statusOf(project.status)].word}</p>
        ) : (
          <div className="gen-choices" role="radiogroup" aria-label={T.status}>
            {generalStatuses(project.status).map((s) => {
              const on = statusOf(project.status) === s;
              return (
                <button
                  key={s}
                  type="button"
                  role="radio"
                  aria-checked={on}
                  className={`gen-choice${on ? ' on' : ''}`}
                  disabled={!mayStatus}
                  onClick={() => void changeStatus(project, s, frame.reloadProjects)}
                >
                  <StatusIconView icon={STATUS_INFO[s].icon} />
                  <span className="gen-choice-text">
                    <strong>{STATUS_INFO[s].word}</strong>
                    <span className="muted">{STATUS_INFO[s].note}</span>
                  </span>
                </button>
              );
            })}
          </div>
        )}
      </Section>

      <Section title={T.whoCanOpen} about={project.personal ? T.personalNote : T.whoNote} actions={readOnly}>
        {project.personal ? (
          <p>
            <Lock size={12} aria-hidden /> {T.personalWho}
          </p>
        ) : (
          <div className="gen-choices" role="radiogroup" aria-label={T.whoCanOpen}>
            <button type="button" role="radio" aria-checked={project.open_to_workspace} className={`gen-choice${project.open_to_workspace ? ' on' : ''}`} disabled={!edit.may} onClick={openToAll}>
              <span className="gen-choice-text">
                <strong>{openToAllText(workspace.name)}</strong>
                <span className="muted">{canOpenTodayText(openers)}</span>
              </span>
            </button>
            <button type="button" role="radio" aria-checked={!project.open_to_workspace} className={`gen-choice${!project.open_to_workspace ? ' on' : ''}`} disabled={!edit.may} onClick={closeToAdded}>
              <span className="gen-choice-text">
                <strong>{T.onlyAdded}</strong>
                <span className="muted">{addedText(added)}</span>
              </span>
            </button>
          </div>
        )}
      </Section>

      <ProjectRoles workspace={workspace} project={project} />

      {menuAt && <Menu anchor={menuAt} label="Page menu" entries={menu} onClose={() => setMenuAt(null)} />}
      {closing && (
        <ClosingDialogView
          dialog={dialog}
          onAdd={async (email) => {
            await api.addProjectPerson(project.id, email, null);
            signal('people-changed');
            setPeopleTick((t) => t + 1);
          }}
          onConfirm={() => save({ open_to_workspace: false }, closedToast(project.name))}
          onClose={() => setClosing(false)}
        />
      )}
    </div>
  );
}
