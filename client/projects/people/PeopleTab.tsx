// The project's People tab: who is in it and who is here, the person panel and menu, and everyone else.
import { useEffect, useMemo, useRef, useState } from 'react';
import { MoreHorizontal, Search } from 'lucide-react';
import { Virtualizer } from 'virtua';
import type { Project, Workspace } from '../../core/api/types.ts';
import { useNow } from '../../core/clock/use-now.ts';
import { useFrame } from '../../core/frame/frame-context.ts';
import { placeFor, type PlaceProps } from '../../core/frame/place-registry.ts';
import { FrameState, PlaceView } from '../../core/frame/PlaceView.tsx';
import { signal } from '../../core/prefs/signals.ts';
import { navigate } from '../../core/routes/navigate.ts';
import { routes } from '../../core/routes/builders.ts';
import { useConversations } from '../../core/streams/use-conversations.ts';
import { Segmented } from '../../core/ui/Segmented.tsx';
import { Avatar } from './Avatar.tsx';
import { menuOffers } from './person-menu.ts';
import { PersonMenu } from './PersonMenu.tsx';
import { PersonPanel } from './PersonPanel.tsx';
import { TakeOffDialog } from './TakeOffDialog.tsx';
import { memberAwaySince, presenceText } from './presence.ts';
import { sessionsColumn, tableRole, wearsAdminPill } from './roles.ts';
import type { PeopleAnswer, ProjectPerson, WorkspaceMember } from './types.ts';
import { PEOPLE_FAILED, PEOPLE_LOADING, useMembers, useProjectPeople } from './use-people.ts';
import '../../assets/styles/people.css';

type Choice = 'project' | 'workspace';
/** One choice for the window: it lasts while the page does, for every project. */
let windowChoice: Choice = 'project';

const matches = (name: string, text: string) => name.toLowerCase().includes(text.trim().toLowerCase());

export function PeopleTab({ workspace, project, view, label }: PlaceProps) {
  if (!project) return <PlaceView title={label} />;
  if (view?.view === 'person') return <MessagePlace workspace={workspace} project={project} view={view} label={label} page={null} />;
  return <PeopleView workspace={workspace} project={project} />;
}

/** A person's page is their direct conversation, drawn by the conversations screen. */
function MessagePlace(props: PlaceProps) {
  const Conversation = placeFor('screen:conversation');
  return Conversation ? <Conversation {...props} /> : <PlaceView title={props.label} />;
}

function PeopleView({ workspace, project }: { workspace: Workspace; project: Project }) {
  const frame = useFrame();
  const meId = frame.me.user.id;
  const now = useNow();
  const loaded = useProjectPeople(project.id);
  const members = useMembers(workspace.id, frame.members);
  const conversations = useConversations(workspace.id);
  const [choice, setChoiceState] = useState<Choice>(windowChoice);
  const [text, setText] = useState('');
  const [picked, setPicked] = useState<string | null>(null);
  const [menu, setMenu] = useState<{ userId: string; anchor: HTMLElement } | null>(null);
  const [removing, setRemoving] = useState<ProjectPerson | null>(null);
  const scroller = useRef<HTMLDivElement>(null);

  const setChoice = (next: Choice) => {
    windowChoice = next;
    setChoiceState(next);
  };
  const answer: PeopleAnswer | undefined = loaded.data;
  const people = useMemo(() => answer?.people ?? [], [answer]);
  const mayManage = answer?.may_manage ?? false;
  const facts = { name: project.name, personal: project.personal, open_to_workspace: answer?.open_to_workspace ?? project.open_to_workspace };
  const firstOther = people.find((p) => p.user.id !== meId)?.user.id ?? null;
  const selectedId = picked && people.some((p) => p.user.id === picked) ? picked : firstOther;
  const selected = people.find((p) => p.user.id === selectedId) ?? null;
  const present = (id: string) => conversations.isPresent(id);
  const message = (userId: string) => navigate(routes.person(workspace.slug, project.key, userId));
  const hasMenu = (p: ProjectPerson) =>
    menuOffers({ person: p, readerId: meId, mayManage, project: facts, workspace: workspace.name, people }).length > 0;

  const { setPanelDetails } = frame;
  useEffect(() => {
    if (!selected) {
      setPanelDetails(null);
      return;
    }
    setPanelDetails({
      label: 'Person',
      title: selected.user.display_name,
      content: (
        <PersonPanel
          person={selected}
          self={selected.user.id === meId}
          projectId={project.id}
          projectKey={project.key}
          project={project.name}
          workspace={workspace.name}
          present={present(selected.user.id)}
          now={now}
          hasMenu={hasMenu(selected)}
          onMessage={() => message(selected.user.id)}
          onMenu={(anchor) => setMenu({ userId: selected.user.id, anchor })}
        />
      ),
    });
    // The panel is redrawn when what it shows changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selected, now, mayManage, conversations.isPresent(selectedId ?? '')]);
  useEffect(() => () => setPanelDetails(null), [setPanelDetails]);

  const nonGuests = (members.data ?? []).filter((m) => m.role !== 'guest');
  const inProject = new Set(people.map((p) => p.user.id));
  const others = nonGuests.filter((m) => !inProject.has(m.user.id));
  const mayInvite = mayManage || workspace.role === 'admin';
  const count = choice === 'project' ? people.length : nonGuests.length;
  const menuPerson = menu ? people.find((p) => p.user.id === menu.userId) : undefined;

  return (
    <section className="view ppl" aria-label="People">
      <div className="ppl-scroll" ref={scroller}>
        <header className="ppl-head">
          <h1>
            People {answer && <span className="ppl-count">{count}</span>}
          </h1>
          <label className="ppl-search">
            <Search size={14} aria-hidden />
            <input className="inp" type="search" placeholder="Search people" aria-label="Search people" value={text} onChange={(e) => setText(e.target.value)} />
          </label>
          {mayInvite && (
            <button type="button" className="btn pri sm" onClick={() => signal('invite', project.id)}>
              Invite someone
            </button>
          )}
        </header>
        <Segmented
          label="Whose people"
          size="sm"
          value={choice}
          onChange={setChoice}
          options={[
            { value: 'project', label: `In ${project.name}` },
            { value: 'workspace', label: `Everyone in ${workspace.name}` },
          ]}
        />
        {loaded.status === 'loading' && !answer ? (
          <FrameState title={PEOPLE_LOADING} />
        ) : !answer ? (
          <FrameState title={PEOPLE_FAILED} detail={loaded.error ?? undefined} tone="fail" />
        ) : choice === 'project' ? (
          <ProjectList
            people={people}
            others={others}
            text={text}
            meId={meId}
            selectedId={selectedId}
            project={project.name}
            workspace={workspace.name}
            now={now}
            scroller={scroller}
            present={present}
            hasMenu={hasMenu}
            onPick={setPicked}
            onMessage={message}
            onMenu={(userId, anchor) => setMenu({ userId, anchor })}
            mayInvite={mayInvite}
            onInvite={() => signal('invite', project.id)}
          />
        ) : (
          <WorkspaceList members={nonGuests} inProject={inProject} text={text} meId={meId} project={project.name} workspace={workspace.name} now={now} present={present} onMessage={message} scroller={scroller} />
        )}
      </div>
      {menu && menuPerson && (
        <PersonMenu
          anchor={menu.anchor}
          person={menuPerson}
          readerId={meId}
          mayManage={mayManage}
          project={facts}
          workspace={workspace.name}
          people={people}
          projectId={project.id}
          present={present(menuPerson.user.id)}
          now={now}
          onMessage={() => message(menuPerson.user.id)}
          onTakeOff={() => setRemoving(menuPerson)}
          onClose={() => setMenu(null)}
        />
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

interface ProjectListProps {
  people: ProjectPerson[];
  others: WorkspaceMember[];
  text: string;
  meId: string;
  selectedId: string | null;
  project: string;
  workspace: string;
  now: number;
  scroller: React.RefObject<HTMLDivElement | null>;
  present: (id: string) => boolean | undefined;
  hasMenu: (p: ProjectPerson) => boolean;
  onPick: (id: string) => void;
  onMessage: (id: string) => void;
  onMenu: (id: string, anchor: HTMLElement) => void;
  mayInvite: boolean;
  onInvite: () => void;
}

function ProjectList(p: ProjectListProps) {
  const shown = p.people.filter((person) => matches(person.user.display_name, p.text));
  const othersShown = p.others.filter((m) => matches(m.user.display_name, p.text));
  if (p.people.length === 1 && p.people[0].user.id === p.meId && p.others.length === 0) {
    return (
      <div className="ppl-empty">
        <h2>{`Only you are in ${p.project}`}</h2>
        <p className="muted">Invite someone to work on it with you.</p>
        {p.mayInvite && (
          <button type="button" className="btn sm" onClick={p.onInvite}>
            Invite someone
          </button>
        )}
      </div>
    );
  }
  return (
    <>
      <div className="ppl-table" role="table" aria-label={`People in ${p.project}`}>
        <div className="ppl-row ppl-cols head" role="row">
          <span role="columnheader">Person</span>
          <span role="columnheader">Here</span>
          <span role="columnheader">Holds</span>
          <span role="columnheader">Sessions</span>
          <span role="columnheader">Role</span>
          <span role="columnheader" aria-label="More" />
        </div>
        {shown.length === 0 ? (
          <p className="ppl-none muted">{`Nobody here matches “${p.text.trim()}”`}</p>
        ) : (
          <Virtualizer scrollRef={p.scroller} data={shown}>
            {(person) => {
              const self = person.user.id === p.meId;
              const here = p.present(person.user.id);
              return (
                <div
                  key={person.user.id}
                  className={`ppl-row ppl-cols${person.user.id === p.selectedId ? ' on' : ''}`}
                  role="row"
                  tabIndex={0}
                  aria-selected={person.user.id === p.selectedId}
                  onClick={() => p.onPick(person.user.id)}
                  onDoubleClick={() => !self && p.onMessage(person.user.id)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter' && e.currentTarget === e.target) p.onPick(person.user.id);
                  }}
                >
                  <span role="cell" className="ppl-who">
                    <Avatar name={person.user.display_name} />
                    <span className="ppl-name">{person.user.display_name}</span>
                    {self && <span className="muted">you</span>}
                    {wearsAdminPill(person) && <span className="pill acc">admin</span>}
                  </span>
                  <span role="cell" className={here ? 'ppl-here' : 'muted'}>
                    {presenceText(here, person.away_since, p.now)}
                  </span>
                  <span role="cell" className={person.holds.length ? 'mono' : 'muted'} data-tip={person.holds.map((h) => `${h.key} ${h.title}`).join('\n') || undefined}>
                    {person.holds[0]?.key ?? 'nothing'}
                  </span>
                  <span role="cell">{sessionsColumn(person)}</span>
                  <span role="cell">{tableRole(person, p.workspace)}</span>
                  <span role="cell">
                    {p.hasMenu(person) && (
                      <button
                        type="button"
                        className="icon-btn"
                        aria-label={`More for ${person.user.display_name}`}
                        onClick={(e) => {
                          e.stopPropagation();
                          p.onMenu(person.user.id, e.currentTarget);
                        }}
                      >
                        <MoreHorizontal size={16} aria-hidden />
                      </button>
                    )}
                  </span>
                </div>
              );
            }}
          </Virtualizer>
        )}
      </div>
      {othersShown.length > 0 && (
        <section className="ppl-else" aria-label={`Everyone else in ${p.workspace}`}>
          <h2>{`Everyone else in ${p.workspace}`}</h2>
          <ul>
            {othersShown.map((m) => (
              <li key={m.user.id}>
                <Avatar name={m.user.display_name} />
                <span className="ppl-name">{m.user.display_name}</span>
                <span className="muted">{presenceText(p.present(m.user.id), memberAwaySince(m), p.now)}</span>
                <button type="button" className="btn sm ghost" onClick={() => p.onMessage(m.user.id)}>
                  Message
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
    </>
  );
}

interface WorkspaceListProps {
  members: WorkspaceMember[];
  inProject: Set<string>;
  text: string;
  meId: string;
  project: string;
  workspace: string;
  now: number;
  present: (id: string) => boolean | undefined;
  onMessage: (id: string) => void;
  scroller: React.RefObject<HTMLDivElement | null>;
}

function WorkspaceList(p: WorkspaceListProps) {
  const shown = p.members.filter((m) => matches(m.user.display_name, p.text));
  return (
    <div className="ppl-table" role="table" aria-label={`Everyone in ${p.workspace}`}>
      <div className="ppl-row ppl-wcols head" role="row">
        <span role="columnheader">{`Everyone in ${p.workspace}`}</span>
        <span role="columnheader">Here</span>
        <span role="columnheader">{`In ${p.project}`}</span>
        <span role="columnheader">Role</span>
        <span role="columnheader" aria-label="Message" />
      </div>
      {shown.length === 0 ? (
        <p className="ppl-none muted">{`Nobody matches “${p.text.trim()}”`}</p>
      ) : (
        <Virtualizer scrollRef={p.scroller} data={shown}>
          {(m) => (
            <div key={m.user.id} className="ppl-row ppl-wcols" role="row">
              <span role="cell" className="ppl-who">
                <Avatar name={m.user.display_name} />
                <span className="ppl-name">{m.user.display_name}</span>
                {m.user.id === p.meId && <span className="muted">you</span>}
              </span>
              <span role="cell" className={p.present(m.user.id) ? 'ppl-here' : 'muted'}>
                {presenceText(p.present(m.user.id), memberAwaySince(m), p.now)}
              </span>
              <span role="cell">{p.inProject.has(m.user.id) ? 'Yes' : 'No'}</span>
              <span role="cell">{m.role === 'admin' ? 'Admin' : 'Member'}</span>
              <span role="cell">
                {m.user.id !== p.meId && (
                  <button type="button" className="btn sm ghost" onClick={() => p.onMessage(m.user.id)}>
                    Message
                  </button>
                )}
              </span>
            </div>
          )}
        </Virtualizer>
      )}
    </div>
  );
}
