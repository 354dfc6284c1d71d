// "Invite people": a workspace admin invites by email (and to a project); a project admin adds people
// already in the workspace to the project.
import { useMemo, useRef, useState } from 'react';
import { X } from 'lucide-react';
import { api } from '../../core/api/catalogue.ts';
import type { Project, Workspace } from '../../core/api/types.ts';
import { Dialog } from '../../core/ui/Dialog.tsx';
import { notice } from '../../core/ui/notice.ts';
import { EmailChips } from '../shared/EmailChips.tsx';
import { invalidEmailLines, isEmail } from '../shared/email-chips.ts';
import { addLabel, adminNote, failedLine, summarise, type InviteTarget, type Outcome } from './invite-results.ts';
import { pickerView, stepPick } from './invite-picker.ts';
import type { WorkspaceMember } from './types.ts';
import { messageOf, peopleChanged, useMembers, useProjectPeople } from './use-people.ts';
import { peopleCount } from './words.ts';
import '../../assets/styles/people.css';
import { useProjectSummaries } from '../shared/use-project-summaries.ts';

export interface InviteDialogProps {
  workspace: Workspace;
  projects: readonly Project[];
  /** The project the dialog was opened for, if any. */
  projectId: string | null;
  /** A workspace admin's form; otherwise the project admin's. */
  admin: boolean;
  sendsEmail: boolean;
  onClose: () => void;
}

const ROLES = [
  { value: 'member', label: 'Member', note: 'open projects' },
  { value: 'admin', label: 'Admin', note: 'manages people' },
  { value: 'guest', label: 'Guest', note: 'projects they are in' },
] as const;

/** Team projects people can be added to: not personal, not drafts, not archived. */
export const addableProjects = (projects: readonly Project[]) =>
  projects.filter((p) => !p.personal && p.status !== 'draft' && p.status !== 'archived');

export function InviteDialog(props: InviteDialogProps) {
  return props.admin ? <AdminForm {...props} /> : <PickForm {...props} />;
}

function Results({ lines, failed }: { lines: string[]; failed: string[] }) {
  if (!lines.length && !failed.length) return null;
  return (
    <div className="inv-results" role="status">
      {lines.map((line) => (
        <p key={line}>{line}</p>
      ))}
      {failed.map((line) => (
        <p key={line} className="err">
          {line}
        </p>
      ))}
    </div>
  );
}

function Footer({ count, busy, admin, onCancel, onAdd }: { count: number; busy: boolean; admin: boolean; onCancel: () => void; onAdd: () => void }) {
  return (
    <>
      {admin && (
        <button type="button" className="btn ghost inv-link" disabled data-tip="Invite links are not built yet" title="Invite links are not built yet">
          Copy invite link
        </button>
      )}
      <button type="button" className="btn" onClick={onCancel}>
        Cancel
      </button>
      <button type="button" className="btn pri" disabled={count === 0 || busy} onClick={onAdd}>
        {addLabel(count, busy)}
      </button>
    </>
  );
}

function finish(outcomes: Outcome[], target: InviteTarget, onClose: () => void, stay: (lines: string[], failed: { email: string; reason: string }[]) => void) {
  if (outcomes.some((o) => o.kind !== 'failed')) peopleChanged();
  const summary = summarise(outcomes, target);
  if (summary.kind === 'closed') {
    notice({ title: summary.title, detail: summary.detail ?? undefined });
    onClose();
  } else stay(summary.lines, summary.failed);
}

function AdminForm({ workspace, projects, projectId, sendsEmail, onClose }: InviteDialogProps) {
  const choices = addableProjects(projects);
  const [chips, setChips] = useState<string[]>([]);
  const [role, setRole] = useState<'member' | 'admin' | 'guest'>('member');
  const [projectPick, setProjectPick] = useState<string>(choices.some((p) => p.id === projectId) ? projectId! : '');
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<string[]>([]);
  const [failed, setFailed] = useState<Map<string, string>>(new Map());
  const summaries = useProjectSummaries(workspace.id, null, null).byProject;

  const valid = chips.filter(isEmail);
  const project = choices.find((p) => p.id === projectPick) ?? null;
  const note = (p: Project) => {
    if (p.status === 'paused') return 'paused';
    const s = summaries?.get(p.id);
    return s ? peopleCount(s.people.length) : null;
  };

  const send = async () => {
    setBusy(true);
    const outcomes: Outcome[] = [];
    for (const email of valid) {
      try {
        const answer = (await api.addMember(workspace.id, email, role, project?.id ?? null)) as {
          member?: { user?: { display_name?: string } } | null;
          emailed?: boolean;
        };
        if (answer.member) outcomes.push({ email, kind: 'added', name: answer.member.user?.display_name ?? email });
        else outcomes.push({ email, kind: 'invited', emailed: answer.emailed === true });
      } catch (e) {
        outcomes.push({ email, kind: 'failed', reason: messageOf(e, '') });
      }
    }
    setBusy(false);
    finish(outcomes, { workspace: workspace.name, project: project?.name ?? null, admin: true, sendsEmail }, onClose, (lines, bad) => {
      setDone(lines);
      setFailed(new Map(bad.map((f) => [f.email, f.reason])));
      setChips([...bad.map((f) => f.email), ...chips.filter((c) => !isEmail(c))]);
    });
  };

  return (
    <Dialog
      title="Invite people"
      description={`To ${workspace.name}, and a project if you pick one.`}
      onClose={onClose}
      footer={<Footer count={valid.length} busy={busy} admin onCancel={onClose} onAdd={() => void send()} />}
    >
      <div className="inv-form">
        <div className="field">
          <label htmlFor="inv-emails">Emails</label>
          <EmailChips id="inv-emails" chips={chips} onChange={setChips} failed={new Set(failed.keys())} autoFocus disabled={busy} />
          {invalidEmailLines(chips).map((line) => (
            <p key={line} className="err">
              {line}
            </p>
          ))}
        </div>
        <Results lines={done} failed={chips.filter((c) => failed.has(c)).map((c) => failedLine(c, failed.get(c)!))} />
        <fieldset className="field inv-roles">
          <legend className="label">{`Role in ${workspace.name}`}</legend>
          {ROLES.map((r) => (
            <label key={r.value} className={`inv-role${role === r.value ? ' on' : ''}`}>
              <input type="radio" name="inv-role" value={r.value} checked={role === r.value} onChange={() => setRole(r.value)} />
              <span className="inv-role-name">{r.label}</span>
              <span className="hint">{r.note}</span>
            </label>
          ))}
        </fieldset>
        <div className="field">
          <label htmlFor="inv-project">Add to project</label>
          <select id="inv-project" className="inp" value={projectPick} onChange={(e) => setProjectPick(e.target.value)}>
            <option value="">No project · the workspace only</option>
            {choices.map((p) => {
              const n = note(p);
              return (
                <option key={p.id} value={p.id}>
                  {n ? `${p.name} · ${n}` : p.name}
                </option>
              );
            })}
          </select>
        </div>
        <p className="hint">{adminNote(workspace.name, project?.name ?? null, sendsEmail)}</p>
      </div>
    </Dialog>
  );
}

function PickForm({ workspace, projects, projectId, onClose }: InviteDialogProps) {
  const project = projects.find((p) => p.id === projectId) ?? null;
  const members = useMembers(workspace.id);
  const people = useProjectPeople(projectId);
  const [picked, setPicked] = useState<WorkspaceMember[]>([]);
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(0);
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<string[]>([]);
  const [failed, setFailed] = useState<Map<string, string>>(new Map());
  const input = useRef<HTMLInputElement>(null);
  const projectName = project?.name ?? 'the project';

  const inProject = useMemo(
    () => new Set((people.data?.people ?? []).filter((p) => p.project_role !== null || p.workspace_role === 'admin').map((p) => p.user.id)),
    [people.data],
  );
  const pickedIds = new Set(picked.map((m) => m.user.id));
  const view = pickerView(members.data ?? [], pickedIds, inProject, query, workspace.name);
  const activeRow = view.rows[active] && !view.rows[active].inProject ? active : stepPick(view.rows, -1, 1);

  const pick = (m: WorkspaceMember) => {
    setPicked((old) => [...old, m]);
    setQuery('');
    setActive(0);
    input.current?.focus();
  };

  const send = async () => {
    if (!projectId) return;
    setBusy(true);
    const outcomes: Outcome[] = [];
    for (const m of picked) {
      const email = m.user.email ?? '';
      try {
        await api.addProjectPerson(projectId, email, null);
        outcomes.push({ email, kind: 'added', name: m.user.display_name });
      } catch (e) {
        outcomes.push({ email, kind: 'failed', reason: messageOf(e, '') });
      }
    }
    setBusy(false);
    finish(outcomes, { workspace: workspace.name, project: projectName, admin: false, sendsEmail: false }, onClose, (lines, bad) => {
      setDone(lines);
      setFailed(new Map(bad.map((f) => [f.email, f.reason])));
      setPicked((old) => old.filter((m) => bad.some((f) => f.email === m.user.email)));
    });
  };

  return (
    <Dialog
      title="Invite people"
      description={`To ${projectName}, from the people in ${workspace.name}.`}
      onClose={onClose}
      footer={<Footer count={picked.length} busy={busy} admin={false} onCancel={onClose} onAdd={() => void send()} />}
    >
      <div className="inv-form">
        <div className="field">
          <label htmlFor="inv-find">{`People in ${workspace.name}`}</label>
          <div className="email-chips">
            {picked.map((m) => (
              <span key={m.user.id} className={`email-chip${failed.has(m.user.email ?? '') ? ' is-bad' : ''}`}>
                <span className="email-chip-text">{m.user.display_name}</span>
                <button type="button" className="email-chip-x" aria-label={`Remove ${m.user.display_name}`} onClick={() => setPicked((old) => old.filter((o) => o !== m))}>
                  <X size={12} aria-hidden />
                </button>
              </span>
            ))}
            <input
              ref={input}
              id="inv-find"
              className="email-chips-input"
              placeholder="Find a person"
              autoFocus
              role="combobox"
              aria-expanded
              aria-controls="inv-find-list"
              value={query}
              onChange={(e) => {
                setQuery(e.target.value);
                setActive(0);
              }}
              onKeyDown={(e) => {
                if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
                  e.preventDefault();
                  setActive(stepPick(view.rows, activeRow, e.key === 'ArrowDown' ? 1 : -1));
                } else if (e.key === 'Enter' && activeRow >= 0 && view.rows[activeRow]) {
                  e.preventDefault();
                  pick(view.rows[activeRow].member);
                } else if (e.key === 'Backspace' && query === '' && picked.length) {
                  e.preventDefault();
                  setPicked((old) => old.slice(0, -1));
                }
              }}
            />
          </div>
          <div className="inv-pick" id="inv-find-list" role="listbox" aria-label={`In ${workspace.name}, not in ${projectName}`}>
            <div className="inv-pick-h">{`In ${workspace.name}, not in ${projectName}`}</div>
            {view.empty && <div className="inv-pick-none">{view.empty}</div>}
            {view.rows.map((row, i) => (
              <div
                key={row.member.user.id}
                role="option"
                aria-selected={i === activeRow}
                aria-disabled={row.inProject || undefined}
                className={`inv-pick-row${i === activeRow ? ' on' : ''}${row.inProject ? ' off' : ''}`}
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => !row.inProject && pick(row.member)}
              >
                <span>{row.member.user.display_name}</span>
                <span className="hint">{row.inProject ? `already in ${projectName}` : row.member.user.email}</span>
              </div>
            ))}
          </div>
        </div>
        <Results lines={done} failed={[...failed].map(([email, reason]) => failedLine(email, reason))} />
        <p className="hint">{`Role: Member · Project: ${projectName}`}</p>
        <p className="hint">{`You are an admin of ${projectName}, not of ${workspace.name}. You can add people who are already in ${workspace.name}. A workspace admin adds new people.`}</p>
      </div>
    </Dialog>
  );
}
