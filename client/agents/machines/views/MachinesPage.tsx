// The Machines settings page: counts, one card per machine, its menu and dialogs, runs by hour.
import { useEffect, useState } from 'react';
import { MoreHorizontal, Plus } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import { PageHead } from '../../../core/account/PageHead.tsx';
import { useNow } from '../../../core/clock/use-now.ts';
import { useFrame } from '../../../core/frame/frame-context.ts';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { pollIntervals } from '../../../core/loaders/polling.ts';
import { usePoll } from '../../../core/loaders/use-poll.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import { AppLink } from '../../../core/routes/AppLink.tsx';
import { routes } from '../../../core/routes/builders.ts';
import { ConfirmDialog } from '../../../core/ui/ConfirmDialog.tsx';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { agentListName, isLive, type SessionListItem } from '../../sessions/model/index.ts';
import {
  busiestHour,
  foldersText,
  hourCells,
  labelColour,
  lastSeenText,
  machineCounts,
  machineKindText,
  machineLabels,
  machinesPageList,
  machineStatus,
  recheckToast,
  runFoot,
  runsByHourTitle,
  runsToday,
  SHARED_RUNS_NOTE,
  slotsInUse,
  startsHere,
  systemLine,
  type AgentCheck,
  type LiveRun,
  type Machine,
  type MachineActivity,
} from '../rules/index.ts';
import { AddAgentDialog, AgentCommandDialog } from './AgentDialogs.tsx';
import { AddMachineDialog, RemoveMachineDialog, RenameMachineDialog } from './MachineDialogs.tsx';
import { ChangeTeamMachineDialog, RemoveTeamMachineDialog } from './TeamMachineDialogs.tsx';
import { TEAM_MACHINES_FAILED, useMachineList, useMachines } from './use-machines.ts';
import '../../../assets/styles/sessions.css';

type Open =
  | { kind: 'add-machine' }
  | { kind: 'add-agent' }
  | { kind: 'by-command'; change?: { machineId: string; agentId: string; name: string; command: string } }
  | { kind: 'rename'; machine: Machine }
  | { kind: 'remove'; machine: Machine }
  | { kind: 'change-team'; machine: Machine }
  | { kind: 'remove-team'; machine: Machine }
  | null;

export function MachinesPage({ workspace }: PlaceProps) {
  const frame = useFrame();
  const meId = frame.me.user.id;
  const now = useNow();
  const mine = useMachines();
  const team = useMachineList(() => api.teamMachines(workspace.id), TEAM_MACHINES_FAILED, workspace.id);
  const [open, setOpen] = useState<Open>(null);
  const [span, setSpan] = useState<'today' | 'week'>('today');
  const [stored, setStored] = useState(prefs.sessionMachine());
  const projects = frame.projects;
  const runs = usePoll(
    () => Promise.all(projects.map((p) => api.sessions(p.id).then((a) => (a.sessions ?? []) as unknown as SessionListItem[], () => []))).then((l) => l.flat()),
    pollIntervals.machineSessions,
    true,
    projects.map((p) => p.id).join(','),
  );
  const dayStart = new Date(now);
  dayStart.setHours(0, 0, 0, 0);
  const since = span === 'today' ? dayStart.toISOString() : new Date(dayStart.getTime() - 6 * 86_400_000).toISOString();
  const activity = usePoll(() => api.machineActivity(workspace.id, since) as unknown as Promise<MachineActivity>, pollIntervals.machineActivity, true, `${workspace.id}:${span}`);

  const myMachines = mine.machines ?? [];
  const all = machinesPageList(myMachines, team.machines ?? []);
  const counts = machineCounts(all);
  const totalSlots = all.reduce((s, m) => s + Math.max(1, m.slots || 0), 0);
  const admin = workspace.role === 'admin';
  const reload = () => {
    mine.reload();
    team.reload();
  };

  const liveRuns = (machineId: string): LiveRun[] =>
    (runs ?? []).flatMap((item) =>
      item.visibility === 'open' && item.session.machine?.id === machineId && isLive(item.session.state)
        ? [{ id: item.session.id, title: item.session.title, state: item.session.state, owner: item.session.owner, project: item.session.project_id }]
        : [],
    );

  return (
    <div className="acct-page machines">
      <PageHead
        title="Machines"
        count={mine.machines ? all.length : null}
        error={mine.error ?? team.error}
        actions={
          <button type="button" className="btn pri sm" onClick={() => setOpen({ kind: 'add-machine' })}>
            <Plus size={13} aria-hidden />
            Add a machine
          </button>
        }
      />
      <p className="m-counts muted">
        <span>{counts.online}</span>
        <span>{counts.slots}</span>
        <span>{counts.inUse}</span>
        <span>{SHARED_RUNS_NOTE}</span>
      </p>
      {mine.machines && all.length === 0 && (
        <div className="acct-card">
          <div className="acct-card-title">No machines yet</div>
          <p>A machine is a computer with the Dovrel Dore runner on it. Add one to start sessions on it.</p>
        </div>
      )}
      <div className="m-cards">
        {all.map((m) => (
          <MachineCard
            key={m.id}
            machine={m}
            mineList={myMachines}
            now={now}
            meId={meId}
            admin={admin}
            runs={liveRuns(m.id)}
            runsToday={runsToday(span === 'today' ? (activity ?? null) : null, m.id)}
            startsHere={!m.workspace_id && startsHere(m.id, stored, myMachines)}
            slug={workspace.slug}
            workspaceName={workspace.name}
            projects={projects}
            onOpen={setOpen}
            onStartHere={() => {
              prefs.setSessionMachine(m.id);
              setStored(m.id);
            }}
            onChanged={reload}
          />
        ))}
      </div>
      {all.length > 0 && (
        <section className="acct-sec m-hours" aria-label="Runs by hour">
          <div className="acct-sec-head">
            <h2>{runsByHourTitle(span)}</h2>
            <Segmented
              label="Span"
              size="sm"
              value={span}
              onChange={setSpan}
              options={[
                { value: 'today', label: 'Today' },
                { value: 'week', label: '7 days' },
              ]}
            />
          </div>
          {all.map((m) => {
            const hours = activity?.machines.find((a) => a.machine_id === m.id)?.hours ?? [];
            return (
              <div key={m.id} className="hours-row">
                <span className="hours-name">{m.name}</span>
                <span className="hours-cells">
                  {hourCells(hours).map((c, i) => (
                    <span key={i} className={`hour ${c.kind}`} data-tip={c.tip} />
                  ))}
                </span>
              </div>
            );
          })}
          <div className="hours-row legend">
            <span />
            <span className="hours-cells muted">
              <span>12 AM</span>
              <span>6 AM</span>
              <span>12 PM</span>
              <span>6 PM</span>
              <span>11 PM</span>
            </span>
          </div>
          <p className="acct-foot">{activity ? busiestHour(activity, totalSlots, span) : ''}</p>
        </section>
      )}
      {open?.kind === 'add-machine' && <AddMachineDialog workspace={workspace} machines={mine.machines === null ? null : all} onClose={() => setOpen(null)} />}
      {open?.kind === 'add-agent' && (
        <AddAgentDialog mine={myMachines} team={team.machines ?? []} onClose={() => setOpen(null)} onByCommand={() => setOpen({ kind: 'by-command' })} onChanged={reload} />
      )}
      {open?.kind === 'by-command' && (
        <AgentCommandDialog
          mine={myMachines}
          change={open.change}
          onClose={() => setOpen(null)}
          onDone={() => {
            reload();
          }}
        />
      )}
      {open?.kind === 'rename' && <RenameMachineDialog machine={open.machine} onClose={() => setOpen(null)} onDone={reload} />}
      {open?.kind === 'remove' && <RemoveMachineDialog machine={open.machine} onClose={() => setOpen(null)} onDone={reload} />}
      {open?.kind === 'change-team' && <ChangeTeamMachineDialog workspace={workspace} machine={open.machine} onClose={() => setOpen(null)} onDone={reload} />}
      {open?.kind === 'remove-team' && <RemoveTeamMachineDialog workspace={workspace} machine={open.machine} onClose={() => setOpen(null)} onDone={reload} />}
    </div>
  );
}

interface CardProps {
  machine: Machine;
  mineList: Machine[];
  now: number;
  meId: string;
  admin: boolean;
  runs: (LiveRun & { project?: string })[];
  runsToday: number;
  startsHere: boolean;
  slug: string;
  workspaceName: string;
  projects: { id: string; key: string }[];
  onOpen: (open: Open) => void;
  onStartHere: () => void;
  onChanged: () => void;
}

function MachineCard({ machine, mineList, now, meId, admin, runs, runsToday, startsHere: here, slug, workspaceName, projects, onOpen, onStartHere, onChanged }: CardProps) {
  const [menu, setMenu] = useState<{ anchor: HTMLElement; agent?: string } | null>(null);
  const [removing, setRemoving] = useState<{ id: string; name: string } | null>(null);
  const mine = mineList.some((m) => m.id === machine.id);
  const labels = machineLabels(machine);
  const folders = foldersText(machine.shares);
  const waiting = runs.filter((r) => r.state === 'waiting_on_you').length;
  const slots = slotsInUse(machine, waiting);
  const foot = runFoot(runs, meId);
  const kindText = machineKindText(machine, here, runs.length === 0);
  const runLink = (run: LiveRun & { project?: string }) => {
    const key = projects.find((p) => p.id === run.project)?.key;
    return key ? routes.session(slug, key, run.id) : null;
  };

  const entries: MenuEntry[] = [];
  if (menu?.agent) {
    const agent = machine.agents.find((a) => a.id === menu.agent);
    const name = agent ? agentListName(agent.id, agent.name) : '';
    entries.push(
      {
        label: 'Check again',
        disabled: !machine.online,
        run: () =>
          api.recheckAgent(machine.id, menu.agent!).then(
            (answer) => {
              const a = answer as { check: AgentCheck; command?: string };
              const toast = recheckToast(name, a.check, machine.name);
              notice({
                tone: toast.ok ? 'green' : 'red',
                title: toast.title,
                detail: toast.detail,
                action: toast.ok
                  ? undefined
                  : { label: 'Change the command', run: () => onOpen({ kind: 'by-command', change: { machineId: machine.id, agentId: menu.agent!, name, command: a.command ?? '' } }) },
              });
            },
            () => notice({ tone: 'red', title: `${name} could not be checked` }),
          ),
      },
      {
        label: 'Change the command',
        disabled: !machine.online,
        run: () => onOpen({ kind: 'by-command', change: { machineId: machine.id, agentId: menu.agent!, name, command: '' } }),
      },
      {
        label: 'Remove',
        danger: true,
        disabled: !machine.online,
        run: () => setRemoving({ id: menu.agent!, name }),
      },
    );
  } else if (mine) {
    entries.push(
      { label: 'Rename', run: () => onOpen({ kind: 'rename', machine }) },
      ...(machine.online ? [{ label: 'Add an agent', run: () => onOpen({ kind: 'add-agent' }) }] : []),
      here ? { label: 'New sessions start here', disabled: true, run: () => undefined } : { label: 'Start new sessions here', run: onStartHere },
      { label: 'Remove', danger: true, run: () => onOpen({ kind: 'remove', machine }) },
    );
  } else if (admin && machine.workspace_id) {
    entries.push(
      { label: 'Name, slots and labels', run: () => onOpen({ kind: 'change-team', machine }) },
      { label: `Remove from ${workspaceName}`, danger: true, run: () => onOpen({ kind: 'remove-team', machine }) },
    );
  }

  return (
    <article className={`m-card${machine.online ? ' on' : ''}`} aria-label={machine.name}>
      <header className="m-head">
        <strong className="m-name">{machine.name}</strong>
        <span className={`pill ${machine.online ? 'run' : 'off'}`}>
          <span className="dot" />
          {machineStatus(machine, now)}
        </span>
        {labels.map((l) => (
          <span key={l} className={`label-chip c${labelColour(l)}`}>
            {l}
          </span>
        ))}
        {(mine || (admin && machine.workspace_id)) && entries.length > 0 && (
          <button type="button" className="icon-btn m-more" aria-label={`More for ${machine.name}`} aria-haspopup="menu" onClick={(e) => setMenu({ anchor: e.currentTarget })}>
            <MoreHorizontal size={15} aria-hidden />
          </button>
        )}
      </header>
      <p className="muted m-sys">
        {systemLine(machine)} · <span data-tip={folders.tip}>{folders.text}</span>
      </p>
      <dl className="m-stats">
        <div>
          <dt>Slots in use</dt>
          <dd>
            {slots.busy} <span className="muted">{slots.of}</span>
            <span className="pips">
              {slots.pips.map((p, i) => (
                <span key={i} className={`pip ${p === 'working' ? 'done' : p === 'waiting' ? 'wait' : 'todo'}`} />
              ))}
            </span>
          </dd>
        </div>
        <div>
          <dt>Runs today</dt>
          <dd>{runsToday}</dd>
        </div>
        <div>
          <dt>Signed in</dt>
          <dd className="m-agents">
            {machine.agents.length === 0 ? (
              <span className="muted">no agents found</span>
            ) : (
              machine.agents.map((a) =>
                mine && a.added ? (
                  <button key={a.id} type="button" className="chip" aria-haspopup="menu" onClick={(e) => setMenu({ anchor: e.currentTarget, agent: a.id })}>
                    {agentListName(a.id, a.name)}
                  </button>
                ) : (
                  <span key={a.id} className="chip">
                    {agentListName(a.id, a.name)}
                  </span>
                ),
              )
            )}
          </dd>
        </div>
      </dl>
      <footer className="m-foot">
        {machine.online ? (
          foot ? (
            <>
              {runLink(foot.run) ? <AppLink to={runLink(foot.run)!}>{foot.run.title}</AppLink> : <span>{foot.run.title}</span>}
              {foot.detail && <span className="muted">{foot.detail}</span>}
              {foot.count && <span className="muted">{foot.count}</span>}
            </>
          ) : (
            <>
              <span>Nothing running</span>
              <span className="muted">{kindText}</span>
            </>
          )
        ) : (
          <>
            <span className="muted">{lastSeenText(machine.last_seen_at, now)}</span>
            {(mine || admin) && (
              <button type="button" className="btn sm ghost" onClick={() => onOpen(mine ? { kind: 'remove', machine } : { kind: 'remove-team', machine })}>
                Remove
              </button>
            )}
          </>
        )}
      </footer>
      {menu && <Menu anchor={menu.anchor} label={menu.agent ? 'Agent' : `More for ${machine.name}`} entries={entries} onClose={() => setMenu(null)} />}
      {removing && (
        <ConfirmDialog
          title={`Remove ${removing.name}?`}
          confirm="Remove"
          run={() => api.removeAgent(machine.id, removing.id)}
          failed={(e) => (e instanceof Error && e.message ? e.message : 'It could not be removed.')}
          onDone={onChanged}
          onClose={() => setRemoving(null)}
        >
          <p>
            New sessions on {machine.name} cannot use it. Sessions running on it go on, and ended ones keep its name. Its command is taken off {machine.name}.
          </p>
        </ConfirmDialog>
      )}
    </article>
  );
}

