// The Recent menu of the new-session box: my sessions in the project, each with its agent, title,
// first prompt on one line and age. Picking one fills the box (and the pickers where they still fit).
import { relativeTime } from '../../../core/format/index.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import { agentListName, oneLine, type RecentSession } from '../../sessions/model/index.ts';
import { AgentMark } from '../../sessions/views/AgentMark.tsx';

export function RecentMenu({ at, projectName, recent, onPick, onClose }: { at: DOMRect; projectName: string; recent: RecentSession[]; onPick: (r: RecentSession) => void; onClose: () => void }) {
  return (
    <Popover kind="settings-menu templates" label="Recent" style={{ top: at.bottom + 6, left: Math.max(8, Math.min(at.left, window.innerWidth - 360)) }} onClose={onClose}>
      <div className="menu-head">Your sessions in {projectName}</div>
      {recent.length === 0 && <p className="box-pop-note">You have not started a session in {projectName} yet.</p>}
      {recent.map((r, i) => (
        <button
          key={r.session.id}
          type="button"
          className="menu-item recent-row"
          role="menuitem"
          autoFocus={i === 0}
          onClick={() => {
            onPick(r);
            onClose();
          }}
        >
          <AgentMark id={r.session.agent} reported={r.session.agent_name} size="sm" />
          <span className="menu-label">
            {r.session.title}
            <span className="menu-note">{oneLine(r.prompt)}</span>
          </span>
          <span className="muted recent-age" title={agentListName(r.session.agent, r.session.agent_name)}>
            {relativeTime(r.session.created_at)}
          </span>
        </button>
      ))}
      <p className="pop-foot">Picking one fills the box, the agent, machine and repository as they were. Nothing is carried over from its talk.</p>
    </Popover>
  );
}
