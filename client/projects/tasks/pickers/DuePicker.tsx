// The due-date picker: quick days, a month grid that starts on Monday, and "No due date".
import '../../../assets/styles/task-pickers.css';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useState } from 'react';
import { parseLocalDay } from '../../../core/format/time.ts';
import { dueFooter, monthGrid, monthName, quickDays, shiftMonth } from '../model/due.ts';

interface DuePickerProps {
  value: string | null;
  onPick: (day: string | null) => void;
  now: number;
}

const WEEKDAYS = ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su'];

export function DuePicker({ value, onPick, now }: DuePickerProps) {
  const start = (value && parseLocalDay(value)) || new Date(now);
  const [shown, setShown] = useState({ year: start.getFullYear(), month: start.getMonth() });
  const weeks = monthGrid(shown.year, shown.month, now);
  const move = (delta: number) => setShown(shiftMonth(shown.year, shown.month, delta));
  return (
    <div className="due-picker">
      <div className="due-quick">
        {quickDays(now).map((q) => (
          <button key={q.label} type="button" className={`btn sm${value === q.day ? ' on' : ''}`} onClick={() => onPick(q.day)}>
            {q.label}
          </button>
        ))}
      </div>
      <div className="due-month">
        <button type="button" className="icon-btn" aria-label="Previous month" onClick={() => move(-1)}>
          <ChevronLeft size={15} aria-hidden />
        </button>
        <span className="due-month-name">{monthName(shown.year, shown.month)}</span>
        <button type="button" className="icon-btn" aria-label="Next month" onClick={() => move(1)}>
          <ChevronRight size={15} aria-hidden />
        </button>
      </div>
      <div className="due-grid" role="grid" aria-label={monthName(shown.year, shown.month)}>
        <div className="due-row" role="row">
          {WEEKDAYS.map((d) => (
            <span key={d} className="due-wd" role="columnheader">
              {d}
            </span>
          ))}
        </div>
        {weeks.map((week) => (
          <div key={week[0].day} className="due-row" role="row">
            {week.map((d) => (
              <button
                key={d.day}
                type="button"
                role="gridcell"
                aria-selected={value === d.day}
                aria-label={d.day}
                className={`due-day${d.inMonth ? '' : ' out'}${d.past ? ' past' : ''}${d.today ? ' today' : ''}${value === d.day ? ' on' : ''}`}
                onClick={() => onPick(d.day)}
              >
                {d.date}
              </button>
            ))}
          </div>
        ))}
      </div>
      <div className="due-foot">
        <span>{dueFooter(value)}</span>
        <button type="button" className="btn sm ghost" onClick={() => onPick(null)}>
          No due date
        </button>
      </div>
    </div>
  );
}
