// The four figures of a project's Home.
import type { InboxAnswer, Project, ProjectSummary } from '../../core/api/types.ts';
import { routes } from '../../core/routes/builders.ts';
import { followInAppLink } from '../../core/routes/navigate.ts';
import type { SessionListItem } from '../../agents/sessions/model/index.ts';
import { botRunsToday, finishedThisWeek, runningFigure, waitingFigure, waitingInProject } from './figures.ts';

const DAYS = ['M', 'T', 'W', 'T', 'F', 'S', 'S'];

interface FiguresProps {
  project: Project;
  slug: string;
  items: readonly SessionListItem[] | null;
  completedAt: readonly string[] | null;
  inbox: InboxAnswer | null;
  summary: ProjectSummary | null;
  now: number;
}

export function Figures({ project, slug, items, completedAt, inbox, summary, now }: FiguresProps) {
  // The inbox says what waits here; the summary's count stands in until it is read.
  const counted = waitingInProject(inbox, project) ?? (typeof summary?.waiting_on_you === 'number' ? summary.waiting_on_you : null);
  const waiting = counted === null ? null : waitingFigure(counted);
  const running = items ? runningFigure(items) : null;
  const finished = completedAt ? finishedThisWeek(completedAt, now) : null;
  const bots = items ? botRunsToday(items, now) : null;
  const inboxAddress = routes.inbox(slug, project.key);
  return (
    <div className="home-figs" role="list" aria-label="Figures">
      <a
        role="listitem"
        href={inboxAddress}
        className={`home-fig link${waiting?.lit ? ' lit' : ''}`}
        aria-label={`Waiting on you: ${waiting ? `${waiting.value} ${waiting.unit}` : 'not known yet'}`}
        onClick={(e) => followInAppLink(e, inboxAddress)}
      >
        <span className="home-fig-label">Waiting on you</span>
        <span className="home-fig-value">
          {waiting ? waiting.value : '–'}
          {waiting && <span className="home-fig-unit">{waiting.unit}</span>}
        </span>
      </a>
      <div role="listitem" className="home-fig" aria-label={`Sessions running: ${running ? `${running.value} ${running.of}` : 'not known yet'}`}>
        <span className="home-fig-label">Sessions running</span>
        <span className="home-fig-value">
          {running ? running.value : '–'}
          {running && <span className="home-fig-unit">{running.of}</span>}
        </span>
        <span className="home-beads" aria-hidden>
          {running?.beads.map((on, i) => <span key={i} className={`home-bead${on ? ' on' : ''}`} />)}
        </span>
      </div>
      <div role="listitem" className="home-fig" aria-label={`Tasks finished this week: ${finished ? finished.value : 'not known yet'}`}>
        <span className="home-fig-label">Tasks finished this week</span>
        <span className="home-fig-value">{finished ? finished.value : '–'}</span>
        <span className="home-ticks" aria-hidden>
          {DAYS.map((d, i) => (
            <span key={i} className={`home-tick${finished?.ticks[i] ? ' on' : ''}`}>
              {d}
            </span>
          ))}
        </span>
      </div>
      <div role="listitem" className="home-fig" aria-label={`Bot runs today: ${bots ?? 'not known yet'}`}>
        <span className="home-fig-label">Bot runs today</span>
        <span className="home-fig-value">{bots ?? '–'}</span>
      </div>
    </div>
  );
}
