// The files of the change: filter, names with status letters, and what is left to look at.
import { useMemo } from 'react';
import { Check, X } from 'lucide-react';
import { VList } from 'virtua';
import { STATUS_LETTER, type ChangedFile } from '../model/patch.ts';
import { openCommentsText } from '../model/review.ts';
import { checkLabel, type CheckResult } from '../model/session.ts';
import { filterFiles, NO_MATCH, shownNames } from '../model/tree.ts';

export function FileTree({ files, filter, onFilter, selected, onSelect, viewed, open, checks }: {
  files: ChangedFile[];
  filter: string;
  onFilter: (q: string) => void;
  selected: string | null;
  onSelect: (path: string) => void;
  viewed: ReadonlySet<string>;
  open: number;
  checks: CheckResult[];
}) {
  const names = useMemo(() => shownNames(files.map((f) => f.path)), [files]);
  const shown = useMemo(() => filterFiles(files, filter), [files, filter]);
  const seen = files.filter((f) => viewed.has(f.path)).length;
  return (
    <nav className="rv-tree" aria-label="Changed files">
      <input className="inp sm" type="search" placeholder="Filter files" aria-label="Filter files" value={filter} onChange={(e) => onFilter(e.target.value)} />
      {shown.length === 0 ? (
        <p className="rv-note">{NO_MATCH}</p>
      ) : (
        <VList className="rv-tree-list" style={{ height: '100%' }}>
          {shown.map((f) => (
            <button
              key={f.path}
              type="button"
              className={`rv-tree-row${selected === f.path ? ' on' : ''}${viewed.has(f.path) ? ' viewed' : ''}`}
              title={f.path}
              onClick={() => onSelect(f.path)}
            >
              <span className="rv-tree-name">{names.get(f.path)}</span>
              <span className={`rv-status s-${f.status}`}>{STATUS_LETTER[f.status]}</span>
            </button>
          ))}
        </VList>
      )}
      <div className="rv-tree-foot">
        <div>
          Viewed {seen} of {files.length}
        </div>
        <div>{openCommentsText(open)}</div>
        {checks.length > 0 && (
          <ul className="rv-checks">
            {checks.map((k, i) => (
              <li key={i} className={k.passed ? 'pass' : 'fail'}>
                {k.passed ? <Check size={11} aria-label="passed" /> : <X size={11} aria-label="failed" />}
                {checkLabel(k)}
              </li>
            ))}
          </ul>
        )}
      </div>
    </nav>
  );
}
