// "Filter": a search over the kinds, then a kind's values with their counts; "Waiting on me" on top.
import { useMemo, useRef, useState, type CSSProperties } from 'react';
import { Check, ChevronLeft } from 'lucide-react';
import type { Person } from '../../../core/api/types.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import { DuePicker } from '../pickers/DuePicker.tsx';
import { blockedOnReader, type Choice, DUE_CHOICES, FILTER_KINDS, type FilterKind, filterChoices, kindLabel, matching } from './rules/filter-choices.ts';
import { type DueOp, setDue, type TaskContext, type TaskFilter, toggleValue, toggleWaiting, type ValueKey } from './rules/filters.ts';
import type { BoardTask, TaskLabel } from './rules/task-record.ts';

interface Props {
  style: CSSProperties;
  filters: TaskFilter[];
  onChange: (filters: TaskFilter[]) => void;
  tasks: readonly BoardTask[];
  ctx: TaskContext;
  members: readonly Person[];
  labels: readonly TaskLabel[];
  onClose: () => void;
}

type Entry = { id: string; label: string; count?: number; checked?: boolean; color?: string; run: () => void };

export function FilterMenu(p: Props) {
  const [kind, setKind] = useState<FilterKind | null>(null);
  const [text, setText] = useState('');
  const [before, setBefore] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const open = (k: FilterKind | null) => {
    setKind(k);
    setText('');
    setBefore(false);
    input.current?.focus();
  };

  const entries: Entry[] = useMemo(() => {
    if (kind === null) {
      return matching(FILTER_KINDS, text).map((k) => ({ id: k.kind, label: k.label, run: () => open(k.kind) }));
    }
    if (kind === 'due') {
      const current = p.filters.find((f) => f.key === 'due');
      return matching(DUE_CHOICES, text).map((c) => ({
        id: c.op,
        label: c.label,
        checked: current?.key === 'due' && current.op === c.op,
        run: () => (c.op === 'before' ? setBefore(true) : p.onChange(setDue(p.filters, c.op as DueOp))),
      }));
    }
    const current = p.filters.find((f) => f.key === kind);
    const chosen = current && 'values' in current ? current.values : [];
    const choices: Choice[] = filterChoices(kind as ValueKey, p.tasks, p.ctx, p.members, p.labels);
    return matching(choices, text).map((c) => ({
      id: c.value,
      label: c.label,
      count: c.count,
      color: c.color,
      checked: chosen.includes(c.value),
      run: () => p.onChange(toggleValue(p.filters, kind as ValueKey, c.value)),
    }));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [kind, text, p.filters, p.tasks, p.ctx, p.members, p.labels]);

  const waitingOn = p.filters.some((f) => f.key === 'waiting');
  const due = p.filters.find((f) => f.key === 'due');
  const beforeDay = due?.key === 'due' && due.op === 'before' ? (due.day ?? null) : null;
  const waitingCount = blockedOnReader(p.tasks, p.ctx);
  return (
    <Popover label="Filter" kind="tb-filter" style={p.style} onClose={p.onClose}>
      <div className="tb-filter-top">
        {kind !== null && (
          <button type="button" className="icon-btn" aria-label="Back" onClick={() => open(null)}>
            <ChevronLeft size={14} aria-hidden />
          </button>
        )}
        <input
          ref={input}
          className="inp"
          autoFocus
          placeholder={kind === null ? 'Filter by' : kindLabel(kind)}
          aria-label={kind === null ? 'Filter by' : kindLabel(kind)}
          value={text}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              entries[0]?.run();
            } else if (e.key === 'Backspace' && text === '' && kind !== null) {
              e.preventDefault();
              open(null);
            }
          }}
        />
      </div>
      {kind === null && (
        <label className="tb-filter-item">
          <input type="checkbox" checked={waitingOn} onChange={() => p.onChange(toggleWaiting(p.filters))} />
          <span className="tb-grow">Waiting on me</span>
          <span className="muted">{waitingCount}</span>
        </label>
      )}
      {before ? (
        <div className="tb-filter-before">
          <div className="label">Before a date</div>
          <DuePicker
            value={beforeDay}
            now={Date.now()}
            onPick={(day) => {
              if (day) p.onChange(setDue(p.filters, 'before', day));
            }}
          />
        </div>
      ) : (
        <div role="listbox" aria-label={kind === null ? 'Filter by' : kindLabel(kind)} className="tb-filter-list">
          {entries.length === 0 && <p className="muted tb-filter-none">{`No ${kind === null ? 'filter' : kindLabel(kind).toLowerCase()} matches “${text.trim()}”`}</p>}
          {entries.map((e) => (
            <button key={e.id} type="button" role="option" aria-selected={e.checked ?? false} className="tb-filter-item" onClick={e.run}>
              {e.checked !== undefined && <span className="tb-check">{e.checked && <Check size={12} aria-hidden />}</span>}
              {e.color && <span className="tb-ldot" style={{ background: e.color }} aria-hidden />}
              <span className="tb-grow">{e.label}</span>
              {e.count !== undefined && <span className="muted">{e.count}</span>}
            </button>
          ))}
        </div>
      )}
    </Popover>
  );
}
