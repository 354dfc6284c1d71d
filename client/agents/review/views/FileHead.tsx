// A changed file's header: fold, status, path, counts and Viewed.
import { ChevronDown, ChevronRight } from 'lucide-react';
import { STATUS_LETTER, type ChangedFile } from '../model/patch.ts';

export function FileHead({ file, folded, viewed, onFold, onViewed }: {
  file: ChangedFile;
  folded: boolean;
  viewed: boolean;
  onFold: (path: string) => void;
  onViewed: (path: string, viewed: boolean) => void;
}) {
  return (
    <header className="rv-file-head" data-path={file.path}>
      <button type="button" className="icon-btn" aria-label={folded ? 'Show the changes' : 'Hide the changes'} aria-expanded={!folded} onClick={() => onFold(file.path)}>
        {folded ? <ChevronRight size={14} aria-hidden /> : <ChevronDown size={14} aria-hidden />}
      </button>
      <span className={`rv-status s-${file.status}`}>{STATUS_LETTER[file.status]}</span>
      <span className="rv-path">{file.path}</span>
      <span className="add">+{file.added}</span>
      <span className="del">−{file.removed}</span>
      <label className="rv-viewed">
        <input type="checkbox" checked={viewed} onChange={(e) => onViewed(file.path, e.target.checked)} />
        Viewed
      </label>
    </header>
  );
}
