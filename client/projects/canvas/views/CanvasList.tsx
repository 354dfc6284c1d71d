// The grouped list: a group per task in the board's frame order, then what is not filed yet. Rows
// are virtualised, so a Canvas of thousands of references stays light.
import { FileText, MoreHorizontal, Play, Quote } from 'lucide-react';
import { useState } from 'react';
import { VList } from 'virtua';
import { firstName } from '../../../core/format/people.ts';
import { compactTime } from '../../../core/format/time.ts';
import { Menu, type MenuEntry } from '../../../core/ui/Menu.tsx';
import { statePill, type Frame } from '../model/frames.ts';
import type { Reference } from '../model/reference.ts';
import { displayTitle, listKindText, senderWord } from '../model/words.ts';

type Row =
  | { kind: 'group'; frame: Frame; count: number }
  | { kind: 'ref'; r: Reference }
  | { kind: 'report'; id: string; title: string; number: number; by: string; at: string }
  | { kind: 'decision'; id: string; text: string; by: string; at: string };

export function listRows(frames: readonly Frame[], readerId: string | null): Row[] {
  const rows: Row[] = [];
  for (const f of frames) {
    rows.push({ kind: 'group', frame: f, count: f.refs.length + f.reports.length + f.decisions.length });
    for (const r of f.refs) rows.push({ kind: 'ref', r });
    for (const rep of f.reports) rows.push({ kind: 'report', id: rep.id, title: rep.title, number: f.number ?? 0, by: rep.author?.id === readerId ? 'you' : firstName(rep.author?.display_name ?? ''), at: rep.posted_at });
    for (const d of f.decisions) rows.push({ kind: 'decision', id: d.id, text: d.text, by: '', at: d.created_at });
  }
  return rows;
}

interface ListProps {
  frames: Frame[];
  empty: boolean;
  readerId: string | null;
  openId: string | null;
  onOpen: (r: Reference) => void;
  onOpenTask: (number: number) => void;
  onOpenReport: (id: string) => void;
  onOpenDecisions: () => void;
  onCopy: (url: string) => void;
  taskAddress: (number: number) => string;
}

const ICONS = { post: Quote, video: Play, page: FileText, selection: FileText };

export function CanvasList({ frames, empty, readerId, openId, onOpen, onOpenTask, onOpenReport, onOpenDecisions, onCopy, taskAddress }: ListProps) {
  const [menu, setMenu] = useState<{ anchor: HTMLElement; entries: MenuEntry[] } | null>(null);
  if (empty) {
    return (
      <div className="cv-empty">
        <h3>Nothing sent here yet</h3>
        <p>Add a reference from a link, or send posts, videos, pages and selections from the Dovrel Dore browser extension. Each keeps a copy that agents can read.</p>
      </div>
    );
  }
  if (frames.length === 0) return <p className="cv-empty">No reference matches.</p>;
  const rows = listRows(frames, readerId);
  const more = (entries: MenuEntry[]) => (e: React.MouseEvent<HTMLButtonElement>) => {
    e.stopPropagation();
    setMenu({ anchor: e.currentTarget, entries });
  };
  return (
    <div className="cv-list" role="table" aria-label="References">
      <div className="cv-list-head" role="row">
        <span role="columnheader">Reference</span>
        <span role="columnheader">Kind</span>
        <span role="columnheader">From</span>
        <span role="columnheader">Added</span>
        <span role="columnheader">Notes</span>
        <span />
      </div>
      <VList className="cv-list-body" style={{ height: '100%' }}>
        {rows.map((row) => {
          if (row.kind === 'group') {
            const f = row.frame;
            const pill = statePill(f.state);
            return f.number === null ? (
              <div key="g-unfiled" className="cv-group" role="row">
                <span className="cv-frame-title">Not filed yet</span>
                <span className="cv-count">{row.count}</span>
              </div>
            ) : (
              <button key={`g-${f.number}`} type="button" className="cv-group" role="row" onClick={() => onOpenTask(f.number!)}>
                <span className="cv-key">{f.key}</span>
                <span className="cv-frame-title">{f.title}</span>
                <span className="cv-count">{row.count}</span>
                {pill.text && <span className={`pill sm ${pill.tone || 'plain'}`}>{pill.text}</span>}
              </button>
            );
          }
          if (row.kind === 'ref') {
            const r = row.r;
            const Icon = ICONS[r.kind];
            return (
              <div key={r.id} className={`cv-row${openId === r.id ? ' open' : ''}`} role="row" tabIndex={0} onClick={() => onOpen(r)} onKeyDown={(e) => e.key === 'Enter' && onOpen(r)}>
                <span className="cv-row-title" role="cell">
                  <Icon size={14} aria-hidden="true" />
                  <span className="cv-ellipsis">{displayTitle(r)}</span>
                  {r.shared_at === null && <span className="pill sm plain">Only you</span>}
                </span>
                <span role="cell">{listKindText(r)}</span>
                <span role="cell">{senderWord(r.sent_by, readerId)}</span>
                <span role="cell">{compactTime(r.created_at)}</span>
                <span role="cell">{r.comments || ''}</span>
                <button type="button" className="btn ghost sm" aria-label={`More for ${displayTitle(r)}`} onClick={more([
                  { label: 'Open it', run: () => onOpen(r) },
                  { label: 'Copy link', run: () => onCopy(r.url) },
                ])}>
                  <MoreHorizontal size={14} />
                </button>
              </div>
            );
          }
          if (row.kind === 'report') {
            return (
              <div key={row.id} className="cv-row doc" role="row" tabIndex={0} onClick={() => onOpenReport(row.id)} onKeyDown={(e) => e.key === 'Enter' && onOpenReport(row.id)}>
                <span className="cv-row-title" role="cell"><FileText size={14} aria-hidden="true" /><span className="cv-ellipsis">{row.title}</span></span>
                <span role="cell">Report</span>
                <span role="cell">{row.by}</span>
                <span role="cell">{compactTime(row.at)}</span>
                <span role="cell" />
                <button type="button" className="btn ghost sm" aria-label={`More for ${row.title}`} onClick={more([
                  { label: 'Open the report', run: () => onOpenReport(row.id) },
                  { label: 'Open the task', run: () => onOpenTask(row.number) },
                  { label: 'Copy link', run: () => onCopy(new URL(taskAddress(row.number), location.href).href) },
                ])}>
                  <MoreHorizontal size={14} />
                </button>
              </div>
            );
          }
          return (
            <div key={row.id} className="cv-row doc" role="row" tabIndex={0} title="Open it in Context" onClick={onOpenDecisions} onKeyDown={(e) => e.key === 'Enter' && onOpenDecisions()}>
              <span className="cv-row-title" role="cell"><Quote size={14} aria-hidden="true" /><span className="cv-ellipsis">{row.text}</span></span>
              <span role="cell">Decision</span>
              <span role="cell" />
              <span role="cell">{compactTime(row.at)}</span>
              <span role="cell" />
              <button type="button" className="btn ghost sm" aria-label={`More for ${row.text}`} onClick={more([{ label: 'Open it in Context', run: onOpenDecisions }])}>
                <MoreHorizontal size={14} />
              </button>
            </div>
          );
        })}
      </VList>
      {menu && <Menu anchor={menu.anchor} label="More" entries={menu.entries} onClose={() => setMenu(null)} />}
    </div>
  );
}
