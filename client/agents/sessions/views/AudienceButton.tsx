// "Who can open it": a static label for others; for the owner a menu of three rows, and for
// "People you pick" a picker whose every tick is sent at once.
import { useState } from 'react';
import { Check, Lock, Users } from 'lucide-react';
import { api } from '../../../core/api/catalogue.ts';
import type { Person } from '../../../core/api/types.ts';
import { firstName } from '../../../core/format/index.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import {
  AUDIENCE_FAILED,
  AUDIENCE_ROWS,
  audienceCandidates,
  audienceChange,
  audienceFoot,
  audienceLong,
  audiencePickerEmpty,
  toggleTicked,
  type AudienceChange,
  type SessionRecord,
} from '../model/index.ts';

interface Props {
  session: SessionRecord;
  meId: string | null;
  projectName: string;
  members: { user: Person; role: string }[];
}

export function AudienceButton({ session, meId, projectName, members }: Props) {
  const [open, setOpen] = useState<DOMRect | null>(null);
  const label = audienceLong(session, meId);
  const owner = meId !== null && session.owner.id === meId;
  if (!owner) {
    return (
      <span className="aud-label" data-tip="Who can open it">
        <Lock size={12} aria-hidden />
        {label}
      </span>
    );
  }
  return (
    <>
      <button type="button" className="btn sm ghost" aria-haspopup="dialog" onClick={(e) => setOpen(open ? null : e.currentTarget.getBoundingClientRect())}>
        {session.audience === 'owner' ? <Lock size={12} aria-hidden /> : <Users size={12} aria-hidden />}
        {label}
      </button>
      {open && <AudienceMenu at={open} session={session} projectName={projectName} members={members} onClose={() => setOpen(null)} />}
    </>
  );
}

function AudienceMenu({ at, session, projectName, members, onClose }: { at: DOMRect; session: SessionRecord; projectName: string; members: Props['members']; onClose: () => void }) {
  const [picking, setPicking] = useState(session.audience === 'people');
  const [query, setQuery] = useState('');
  const [error, setError] = useState<string | null>(null);
  const ticked = session.audience === 'people' ? (session.shared_with ?? []).map((p) => p.id) : [];
  const people = members.map((m) => ({ ...m.user, role: m.role }));
  const everyone = audienceCandidates(people, session.owner.id, '');
  const candidates = audienceCandidates(people, session.owner.id, query);
  const send = (change: AudienceChange) => {
    setError(null);
    api.setAudience(session.id, change.audience, change.people).catch((e: unknown) => setError(e instanceof Error && e.message ? e.message : AUDIENCE_FAILED));
  };
  const tickedNames = people.filter((p) => ticked.includes(p.id)).map((p) => firstName(p.display_name));
  const foot = audienceFoot(picking ? 'people' : session.audience, tickedNames, projectName);
  return (
    <Popover kind="aud-menu" label="Who can open this session" style={{ top: at.bottom + 4, left: Math.max(8, at.right - 300) }} onClose={onClose}>
      <div className="menu-head">Who can open this session</div>
      {AUDIENCE_ROWS.map((row) => {
        const on = picking ? row.value === 'people' : session.audience === row.value;
        return (
          <button
            key={row.value}
            type="button"
            className="menu-item"
            role="menuitemradio"
            aria-checked={on}
            autoFocus={on}
            onClick={() => {
              if (row.value === 'people') setPicking(true);
              else {
                setPicking(false);
                send(audienceChange(row.value));
              }
            }}
          >
            <span className="menu-label">
              {row.label}
              <span className="menu-note">{row.detail(projectName)}</span>
            </span>
            {on && <Check size={14} aria-hidden />}
          </button>
        );
      })}
      {picking && (
        <div className="aud-pick">
          <input
            className="inp sm"
            placeholder="Find a person"
            aria-label="Find a person"
            value={query}
            onChange={(e) => setQuery(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && candidates[0]) send(toggleTicked(ticked, candidates[0].id));
            }}
          />
          {candidates.length === 0 ? (
            <p className="muted">{audiencePickerEmpty(query, everyone.length > 0)}</p>
          ) : (
            candidates.map((p) => (
              <label key={p.id} className="aud-person">
                <input type="checkbox" checked={ticked.includes(p.id)} onChange={() => send(toggleTicked(ticked, p.id))} />
                {p.display_name}
              </label>
            ))
          )}
        </div>
      )}
      {error && <p className="err">{error}</p>}
      {foot && <p className="pop-foot">{foot}</p>}
    </Popover>
  );
}
