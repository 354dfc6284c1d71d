// The History page's range chip (with its month calendar) and person chip.
import { useState } from 'react';
import type { EventEnvelope, Project } from '../../../core/api/types.ts';
import { shortDate, weekdayFromMonday } from '../../../core/format/index.ts';
import type { Member } from '../../../core/frame/palette-items.ts';
import { inRange, rangeBounds, rangeLabel, type Range, type RangeChoice } from '../model/history-rules.ts';

const CHOICES: [RangeChoice, string][] = [
  ['last7', 'Last 7 days'],
  ['today', 'Today'],
  ['week', 'This week'],
  ['month', 'This month'],
  ['any', 'Any time'],
];

export function RangeChip({ range, onChange, events, project, now }: { range: Range; onChange: (r: Range) => void; events: readonly EventEnvelope[]; project: Project; now: Date }) {
  const [open, setOpen] = useState(false);
  const [month, setMonth] = useState(() => new Date(now.getFullYear(), now.getMonth(), 1));
  const [pressed, setPressed] = useState<Date | null>(null);
  const bounds = rangeBounds(range, now);
  const inside = events.filter((e) => inRange(e.created_at, bounds)).length;
  const first = new Date(month.getFullYear(), month.getMonth(), 1);
  const days = new Date(month.getFullYear(), month.getMonth() + 1, 0).getDate();
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  const press = (d: Date) => {
    if (!pressed) {
      setPressed(d);
      return;
    }
    onChange({ choice: 'custom', from: pressed, to: d });
    setPressed(null);
    setOpen(false);
  };
  const chosen = (d: Date) => {
    const t = d.getTime();
    return range.choice === 'custom' && bounds.from !== null && bounds.to !== null && t >= bounds.from && t < bounds.to;
  };
  return (
    <div className="hist-chip">
      <button type="button" className="btn sm" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        {rangeLabel(range)}
      </button>
      {open && (
        <div className="hist-pop" role="dialog" aria-label="Range">
          {CHOICES.map(([choice, label]) => (
            <button
              key={choice}
              type="button"
              className={`btn ghost sm${range.choice === choice ? ' on' : ''}`}
              onClick={() => {
                onChange({ choice });
                setOpen(false);
              }}
            >
              {label}
            </button>
          ))}
          <div className="hist-cal-head">
            <button type="button" className="btn ghost sm" aria-label="Month before" onClick={() => setMonth(new Date(month.getFullYear(), month.getMonth() - 1, 1))}>
              ‹
            </button>
            <span>{month.toLocaleDateString('en-US', { month: 'long', year: 'numeric' })}</span>
            <button type="button" className="btn ghost sm" aria-label="Month after" onClick={() => setMonth(new Date(month.getFullYear(), month.getMonth() + 1, 1))}>
              ›
            </button>
          </div>
          <div className="hist-cal">
            {['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'].map((d) => (
              <span key={d} className="rec-quiet">
                {d}
              </span>
            ))}
            {Array.from({ length: weekdayFromMonday(first) }, (_, i) => (
              <span key={`b${i}`} />
            ))}
            {Array.from({ length: days }, (_, i) => {
              const d = new Date(month.getFullYear(), month.getMonth(), i + 1);
              return (
                <button key={i} type="button" disabled={d > today} className={chosen(d) || pressed?.getTime() === d.getTime() ? 'in' : undefined} onClick={() => press(d)}>
                  {i + 1}
                </button>
              );
            })}
          </div>
          <p className="rec-quiet">
            {pressed ? `From ${shortDate(pressed)}. Press the other end.` : `${inside} ${inside === 1 ? 'event' : 'events'} in range.`}
          </p>
          <p className="rec-quiet">
            Press two days for a range of your own. The record starts on {shortDate(project.created_at)}, when {project.name} was made.
          </p>
        </div>
      )}
    </div>
  );
}

export function PersonChip({ members, personId, onChange }: { members: readonly Member[]; personId: string | null; onChange: (id: string | null) => void }) {
  const [open, setOpen] = useState(false);
  const [find, setFind] = useState('');
  const picked = members.find((m) => m.user.id === personId);
  const needle = find.trim().toLowerCase();
  const shown = members.filter((m) => !needle || m.user.display_name.toLowerCase().includes(needle));
  const pick = (id: string | null) => {
    onChange(id);
    setOpen(false);
    setFind('');
  };
  return (
    <div className="hist-chip">
      <button type="button" className="btn sm" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        {picked ? picked.user.display_name : 'Everyone'}
      </button>
      {open && (
        <div className="hist-pop" role="dialog" aria-label="Who did it">
          <strong>Who did it</strong>
          <input className="inp sm" type="search" autoFocus placeholder="Find a person" aria-label="Find a person" value={find} onChange={(e) => setFind(e.target.value)} />
          <button type="button" className={`btn ghost sm${personId === null ? ' on' : ''}`} onClick={() => pick(null)}>
            Everyone
          </button>
          {shown.length === 0 ? (
            <span className="rec-quiet">Nobody matches</span>
          ) : (
            shown.map((m) => (
              <button key={m.user.id} type="button" className={`btn ghost sm${personId === m.user.id ? ' on' : ''}`} onClick={() => pick(m.user.id)}>
                {m.user.display_name}
              </button>
            ))
          )}
        </div>
      )}
    </div>
  );
}
