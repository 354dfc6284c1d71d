// The bar of filters in use: one segment each, the add button, the count shown, and Clear.
import { ListFilter, X } from 'lucide-react';
import { segmentOf } from './rules/filter-choices.ts';
import { flipOperator, type TaskFilter } from './rules/filters.ts';
import type { TaskLabel } from './rules/task-record.ts';

interface Props {
  filters: TaskFilter[];
  onChange: (filters: TaskFilter[]) => void;
  people: ReadonlyMap<string, string>;
  labels: readonly TaskLabel[];
  shown: number;
  total: number;
  onAdd: (anchor: HTMLElement) => void;
  onClear: () => void;
}

export function FilterBar(p: Props) {
  return (
    <div className="tb-fbar" role="toolbar" aria-label="Filters">
      {p.filters.map((f, i) => {
        const s = segmentOf(f, { people: p.people, labels: p.labels });
        return (
          <span key={i} className="tb-seg">
            <span className="tb-seg-kind">{s.kind}</span>
            {s.operator !== null && (
              <button type="button" className="tb-seg-op" onClick={() => p.onChange(flipOperator(p.filters, i))}>
                {s.operator}
              </button>
            )}
            {s.values.map((v, j) =>
              v.pill ? (
                <span key={j} className="pill plain">
                  {v.label}
                </span>
              ) : (
                <span key={j} className="tb-seg-val">
                  {v.color && <span className="tb-ldot" style={{ background: v.color }} aria-hidden />}
                  {v.label}
                </span>
              ),
            )}
            <button type="button" className="icon-btn tb-seg-x" aria-label="Remove this filter" title="Remove this filter" onClick={() => p.onChange(p.filters.filter((_, k) => k !== i))}>
              <X size={12} aria-hidden />
            </button>
          </span>
        );
      })}
      <button type="button" className="btn sm ghost" onClick={(e) => p.onAdd(e.currentTarget)}>
        <ListFilter size={13} aria-hidden /> Filter
      </button>
      <span className="muted">{`${p.shown} of ${p.total} ${p.total === 1 ? 'task' : 'tasks'}`}</span>
      <button type="button" className="btn sm ghost" onClick={p.onClear}>
        Clear
      </button>
    </div>
  );
}
