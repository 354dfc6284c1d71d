// "Display": layout, grouping, order and direction, finished and cancelled tasks, empty groups, row fields.
import type { CSSProperties } from 'react';
import { ArrowDown, ArrowUp } from 'lucide-react';
import type { TaskDisplay, TaskLayout } from '../../../core/prefs/preferences.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import { Segmented } from '../../../core/ui/Segmented.tsx';
import { isDefaultDisplay } from './rules/display-store.ts';
import { chooseOrder, directionTip } from './rules/ordering.ts';

interface Props {
  style: CSSProperties;
  layout: TaskLayout;
  onLayout: (layout: TaskLayout) => void;
  display: TaskDisplay;
  onDisplay: (display: TaskDisplay | null) => void;
  onClose: () => void;
}

const SHOW: [keyof TaskDisplay['show'], string][] = [
  ['number', 'Number'],
  ['label', 'Label'],
  ['session', 'Session'],
  ['who', 'Who'],
  ['due', 'Due date'],
  ['updated', 'Updated'],
];

export function DisplayMenu({ style, layout, onLayout, display, onDisplay, onClose }: Props) {
  const set = (patch: Partial<TaskDisplay>) => onDisplay({ ...display, ...patch });
  return (
    <Popover label="Display" kind="tb-display" style={style} onClose={onClose} focusSelf>
      <Segmented
        label="Layout"
        size="sm"
        value={layout}
        onChange={onLayout}
        options={[
          { value: 'board', label: 'Board' },
          { value: 'list', label: 'List' },
          { value: 'canvas', label: 'Canvas' },
        ]}
      />
      <div className="tb-drow">
        <span className="label">Group by</span>
        <select className="inp" aria-label="Group by" value={display.group} onChange={(e) => set({ group: e.target.value as TaskDisplay['group'] })}>
          <option value="state">State</option>
          <option value="person">Person</option>
          <option value="label">Label</option>
          <option value="due">Due date</option>
          <option value="none">None</option>
        </select>
      </div>
      <div className="tb-drow">
        <span className="label">Order by</span>
        <select className="inp" aria-label="Order by" value={display.order} onChange={(e) => onDisplay(chooseOrder(display, e.target.value as TaskDisplay['order']))}>
          <option value="updated">Updated</option>
          <option value="due">Due date</option>
          <option value="number">Number</option>
        </select>
        <button type="button" className="icon-btn" aria-label={directionTip(display.ascending)} title={directionTip(display.ascending)} onClick={() => set({ ascending: !display.ascending })}>
          {display.ascending ? <ArrowUp size={14} aria-hidden /> : <ArrowDown size={14} aria-hidden />}
        </button>
      </div>
      <div className="tb-drow">
        <span className="label">Finished tasks</span>
        <select className="inp" aria-label="Finished tasks" value={display.finished} onChange={(e) => set({ finished: e.target.value as TaskDisplay['finished'] })}>
          <option value="week">This week</option>
          <option value="month">This month</option>
          <option value="all">All</option>
          <option value="none">None</option>
        </select>
      </div>
      <label className="tb-drow">
        <span className="label tb-grow">Cancelled tasks</span>
        <input type="checkbox" role="switch" checked={display.cancelled} onChange={(e) => set({ cancelled: e.target.checked })} />
      </label>
      <label className="tb-drow">
        <span className="label tb-grow">Empty groups</span>
        <input type="checkbox" role="switch" checked={display.empty} onChange={(e) => set({ empty: e.target.checked })} />
      </label>
      <div className="label">Show on each row</div>
      <div className="tb-chips">
        {SHOW.map(([k, word]) => (
          <button key={k} type="button" className={`tb-chip${display.show[k] ? ' on' : ''}`} aria-pressed={display.show[k]} onClick={() => set({ show: { ...display.show, [k]: !display.show[k] } })}>
            {word}
          </button>
        ))}
      </div>
      <div className="tb-dfoot">
        <span className="muted">Kept for you in this project</span>
        <button type="button" className="btn sm ghost" disabled={isDefaultDisplay(display)} onClick={() => onDisplay(null)}>
          Reset
        </button>
      </div>
    </Popover>
  );
}
