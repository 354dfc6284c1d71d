// "People’s roles" on a project's General settings: who is added, with which role, and taking people off.
import { useState } from 'react';
import { api } from '../../core/api/catalogue.ts';
import type { Project, Workspace } from '../../core/api/types.ts';
import { useFrame } from '../../core/frame/frame-context.ts';
import { signal } from '../../core/prefs/signals.ts';
import { notice } from '../../core/ui/notice.ts';
import { Avatar } from './Avatar.tsx';
import { ROLE_NOT_CHANGED, roleChanged, roleRows } from './project-roles.ts';
import { TakeOffDialog } from './TakeOffDialog.tsx';
import type { ProjectPerson, ProjectRole } from './types.ts';
import { messageOf, peopleChanged, useProjectPeople } from './use-people.ts';
import '../../assets/styles/people.css';

export function ProjectRoles({ workspace, project }: { workspace: Workspace; project: Project }) {
  const frame = useFrame();
  const meId = frame.me.user.id;
  const loaded = useProjectPeople(project.personal ? null : project.id);
  const [removing, setRemoving] = useState<ProjectPerson | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  if (project.personal) return null;
  const answer = loaded.data;
  const archived = project.status === 'archived';
  const editable = !!answer?.may_manage && !archived;
  const facts = { name: project.name, personal: project.personal, open_to_workspace: answer?.open_to_workspace ?? project.open_to_workspace };
  const rows = answer ? roleRows(answer.people, meId, editable, facts, workspace.name) : [];

  const change = (p: ProjectPerson, role: ProjectRole) => {
    setBusy(p.user.id);
    api.addProjectPerson(project.id, p.user.email, role).then(
      () => {
        notice({ title: roleChanged(p.user.display_name, role, project.name) });
        peopleChanged();
      },
      (e: unknown) => notice({ tone: 'red', title: ROLE_NOT_CHANGED, detail: messageOf(e, '') || undefined }),
    ).finally(() => setBusy(null));
  };

  return (
    <section className="acct-sec ppl-roles" aria-label="People’s roles">
      <div className="acct-sec-head">
        <h2>People’s roles</h2>
        {answer?.may_manage && !archived && (
          <button type="button" className="btn sm" onClick={() => signal('invite', project.id)}>
            Add people
          </button>
        )}
      </div>
      {!answer ? (
        <p className="muted">{loaded.status === 'loading' ? 'Reading who is added' : (loaded.error ?? 'Reading who is added')}</p>
      ) : rows.length === 0 ? (
        <p className="muted">Nobody is added yet</p>
      ) : (
        <ul className="ppl-roles-list">
          {rows.map((row) => (
            <li key={row.person.user.id}>
              <Avatar name={row.person.user.display_name} />
              <span className="ppl-name">{row.person.user.display_name}</span>
              <span className="muted">{row.tags.join(' · ')}</span>
              <select
                className="inp ppl-role-pick"
                aria-label={`Role of ${row.person.user.display_name}`}
                value={row.person.project_role ?? 'member'}
                disabled={row.roleLocked || busy === row.person.user.id}
                onChange={(e) => change(row.person, e.target.value as ProjectRole)}
              >
                <option value="admin">Admin</option>
                <option value="member">Member</option>
              </select>
              <span className="ppl-roles-end" data-tip={row.remove?.disabled}>
                {row.remove && (
                  <button type="button" className="btn sm ghost" disabled={row.remove.disabled !== undefined} onClick={() => setRemoving(row.person)}>
                    {row.remove.label}
                  </button>
                )}
              </span>
            </li>
          ))}
        </ul>
      )}
      {removing && (
        <TakeOffDialog
          person={removing}
          meId={meId}
          projectId={project.id}
          project={project.name}
          workspace={workspace}
          onClose={() => setRemoving(null)}
        />
      )}
    </section>
  );
}
