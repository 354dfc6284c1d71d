// The side panel of a selected person: who they are here, what they hold and run, and their recent work.
import { useEffect, useState } from 'react';
import { MoreHorizontal } from 'lucide-react';
import { api } from '../../core/api/catalogue.ts';
import type { EventEnvelope } from '../../core/api/types.ts';
import { Avatar } from './Avatar.tsx';
import { latelyOf } from './lately.ts';
import { presenceText } from './presence.ts';
import { panelSessions, roleHeading, tableRole } from './roles.ts';
import type { ProjectPerson } from './types.ts';
import { longMonthDay } from './when.ts';

export interface PersonPanelProps {
  person: ProjectPerson;
  self: boolean;
  projectId: string;
  projectKey: string;
  project: string;
  workspace: string;
  present: boolean | undefined;
  now: number;
  hasMenu: boolean;
  onMessage: () => void;
  onMenu: (anchor: HTMLElement) => void;
}

/** The project's latest 300 events, read again for each person shown. */
function useRecentEvents(projectId: string, personId: string) {
  const [events, setEvents] = useState<EventEnvelope[] | null>(null);
  useEffect(() => {
    let live = true;
    api.eventsBefore(projectId, undefined, 300).then(
      (page) => live && setEvents(page.events),
      () => live && setEvents([]),
    );
    return () => {
      live = false;
    };
  }, [projectId, personId]);
  return events;
}

export function PersonPanel(p: PersonPanelProps) {
  const { person } = p;
  const events = useRecentEvents(p.projectId, person.user.id);
  const lately = events ? latelyOf(events, person.user.id, p.projectKey, p.now) : null;
  const held = person.holds[0];
  return (
    <div className="ppl-panel">
      <div className="ppl-panel-who">
        <Avatar name={person.user.display_name} size={40} />
        <div>
          <div className="ppl-panel-name">{person.user.display_name}</div>
          <div className="ppl-panel-sub">
            {roleHeading(person, p.project, p.workspace)} · {presenceText(p.present, person.away_since, p.now)}
          </div>
        </div>
      </div>
      {!p.self && (
        <div className="ppl-panel-acts">
          <button type="button" className="btn sm" onClick={p.onMessage}>
            Message
          </button>
          {p.hasMenu && (
            <button type="button" className="icon-btn" aria-label={`More for ${person.user.display_name}`} onClick={(e) => p.onMenu(e.currentTarget)}>
              <MoreHorizontal size={16} aria-hidden />
            </button>
          )}
        </div>
      )}
      <dl className="ppl-facts">
        <dt>Role</dt>
        <dd>{tableRole(person, p.workspace)}</dd>
        {person.added_at && (
          <>
            <dt>Added</dt>
            <dd>{`In ${p.project} since ${longMonthDay(Date.parse(person.added_at))}`}</dd>
          </>
        )}
        <dt>Holds</dt>
        <dd>{held ? `${held.key} ${held.title}` : 'Nothing'}</dd>
        {person.sessions !== null && (
          <>
            <dt>Sessions</dt>
            <dd>{panelSessions(person)}</dd>
          </>
        )}
        <dt>Machines</dt>
        <dd>{person.machines.length ? person.machines.join(', ') : 'None yet'}</dd>
      </dl>
      <h3 className="ppl-panel-h">Lately</h3>
      {lately === null ? (
        <p className="muted">Looking</p>
      ) : lately.length === 0 ? (
        <p className="muted">{`Nothing in ${p.project} lately.`}</p>
      ) : (
        <ul className="ppl-lately">
          {lately.map((line) => (
            <li key={line.seq}>
              <span>{line.text}</span>
              <time className="muted">{line.when}</time>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
