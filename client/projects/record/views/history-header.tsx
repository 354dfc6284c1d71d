// The History page's header: the views, the search box, export and the More menu; and the bar of range,
// person and kind chips.
import { MoreHorizontal } from 'lucide-react';
import { useRef, useState } from 'react';
import type { EventEnvelope, Project } from '../../../core/api/types.ts';
import type { Member } from '../../../core/frame/palette-items.ts';
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { KINDS, type KindLabel, type Range } from '../model/history-rules.ts';
import { PersonChip, RangeChip } from './history-chips.tsx';
import { VIEWS, type HistoryView } from './history-view.ts';

export function HistoryTools(props: {
  shown: HistoryView;
  onShow: (v: HistoryView) => void;
  words: string;
  onWords: (w: string) => void;
  canPublish: boolean;
  onDialog: (d: 'export' | 'publish' | 'decision') => void;
}) {
  const { shown, words, onDialog } = props;
  const [menu, setMenu] = useState(false);
  const more = useRef<HTMLButtonElement>(null);
  const entries = [
    { label: 'Write a decision', run: () => onDialog('decision' as const) },
    ...(props.canPublish ? [{ label: 'Publish a version', run: () => onDialog('publish' as const) }] : []),
    {
      label: 'Copy link',
      run: () => void navigator.clipboard?.writeText(window.location.href).then(() => notice({ title: 'Copied the link' }), () => undefined),
    },
  ];
  return (
    <>
      <Segmented label="History views" options={VIEWS} value={shown} onChange={props.onShow} size="sm" />
      <input className="inp sm" type="search" placeholder="Search the record" aria-label="Search the record" value={words} onChange={(e) => props.onWords(e.target.value)} />
      <button type="button" className="btn sm" onClick={() => onDialog('export')}>
        Export
      </button>
      <button ref={more} type="button" className="btn ghost sm" aria-label="More" onClick={() => setMenu(true)}>
        <MoreHorizontal size={16} />
      </button>
      {menu && more.current && <Menu anchor={more.current} label="More" onClose={() => setMenu(false)} entries={entries} />}
    </>
  );
}

export function HistoryBar(props: {
  shown: HistoryView;
  range: Range;
  onRange: (r: Range) => void;
  events: readonly EventEnvelope[];
  project: Project;
  now: Date;
  members: readonly Member[];
  personId: string | null;
  onPerson: (id: string | null) => void;
  kinds: ReadonlySet<KindLabel>;
  onKinds: (f: (k: ReadonlySet<KindLabel>) => Set<KindLabel>) => void;
}) {
  const { shown, kinds } = props;
  return (
    <div className="hist-bar">
      <RangeChip range={props.range} onChange={props.onRange} events={props.events} project={props.project} now={props.now} />
      <PersonChip members={props.members} personId={props.personId} onChange={props.onPerson} />
      {shown === 'activity' && (
        <div className="hist-kinds" role="group" aria-label="Kinds">
          {KINDS.map(([label]) => (
            <button
              key={label}
              type="button"
              className={`hist-kind${kinds.has(label) ? ' on' : ''}`}
              aria-pressed={kinds.has(label)}
              onClick={() =>
                props.onKinds((k) => {
                  const next = new Set(k);
                  if (next.has(label)) next.delete(label);
                  else next.add(label);
                  return next;
                })
              }
            >
              {label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
