// One project as a card: tile, name, folder line and status pill; the action line; three numbers;
// and, when shown, what happened last and who is in it.
import type { KeyboardEvent } from 'react';
import { Lock, Plus } from 'lucide-react';
import type { Project, ProjectSummary } from '../../core/api/types.ts';
import { avatarTint, initial } from '../../core/format/people.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { routes } from '../../core/routes/builders.ts';
import type { ProjectsDisplay } from '../../core/prefs/shapes.ts';
import { statusWord } from '../shared/project-rules.ts';
import { actionLine, cardNumbers, cardPeople, folderLine, lastLine, pillTone, quietCard } from './card-rules.ts';

interface CardProps {
  slug: string;
  project: Project;
  summary: ProjectSummary | undefined;
  display: ProjectsDisplay;
  userId: string;
}

export function ProjectTile({ project, size = 'md' }: { project: Pick<Project, 'name' | 'color' | 'personal'>; size?: 'sm' | 'md' }) {
  return (
    <span className={`ptile ${size}`} style={{ background: project.color || 'var(--acc)' }} aria-hidden>
      {project.personal ? <Lock size={size === 'sm' ? 11 : 14} /> : initial(project.name)}
    </span>
  );
}

export function ProjectCard({ slug, project, summary, display, userId }: CardProps) {
  const open = () => navigate(routes.project(slug, project.key));
  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Enter' && e.target === e.currentTarget) open();
  };
  const folder = folderLine(project);
  const action = actionLine(project, summary);
  const last = display.last ? lastLine(summary, userId) : null;
  const people = display.people ? cardPeople(summary) : [];
  const footer = display.last || display.people;
  const waiting = (summary?.waiting_on_you ?? 0) > 0 && project.status !== 'draft';
  return (
    <article
      className={`pcard${quietCard(project) ? ' quiet' : ''}`}
      tabIndex={0}
      aria-label={project.name}
      onClick={open}
      onKeyDown={onKey}
    >
      <div className="pcard-top">
        <ProjectTile project={project} />
        <div className="pcard-head">
          <div className="pcard-name">{project.name}</div>
          <div className="pcard-folder" data-tip={folder.tip}>
            {folder.text}
          </div>
        </div>
        <span className={`pill ${pillTone(project)}`}>{statusWord(project.status)}</span>
      </div>
      <div className={`pcard-action${waiting ? ' wait' : ''}`}>{action ?? '\u00a0'}</div>
      <dl className="pcard-nums">
        {cardNumbers(project, summary).map((n) => (
          <div key={n.label + n.value} className="pcard-num">
            <dt>{n.label}</dt>
            <dd>{n.value}</dd>
          </div>
        ))}
      </dl>
      {footer && (
        <div className="pcard-foot">
          {display.last && (
            <span className="pcard-last">
              {last ? last.text : '\u00a0'}
              {last?.time && <span className="pcard-time"> · {last.time}</span>}
            </span>
          )}
          {people.length > 0 && (
            <span className="pcard-people">
              {people.map((p) => (
                <span key={p.id} className={`av xs ${avatarTint(p.display_name)}`} data-tip={p.display_name}>
                  {initial(p.display_name)}
                </span>
              ))}
            </span>
          )}
        </div>
      )}
    </article>
  );
}

export function NewProjectCard({ onNew }: { onNew: () => void }) {
  return (
    <button type="button" className="pcard pcard-new" onClick={onNew}>
      <Plus size={18} aria-hidden />
      <span>New project</span>
    </button>
  );
}
