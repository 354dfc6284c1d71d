// "What agents finished": a column of dots per day, with its range switch and footer.
import { useState } from 'react';
import { isLive, itemTimes, type SessionListItem } from '../../agents/sessions/model/index.ts';
import { Segmented } from '../../core/ui/Segmented.tsx';
import { CHART_ROWS, finishedChart, waitingSessionsText, type ChartRange } from './chart.ts';

interface ChartProps {
  reportsAt: readonly string[] | null;
  items: readonly SessionListItem[] | null;
  meId: string;
  onReview: () => void;
  now: number;
}

export function FinishedChart({ reportsAt, items, meId, onReview, now }: ChartProps) {
  const [range, setRange] = useState<ChartRange>('week');
  const failedAt = (items ?? []).filter((i) => i.visibility === 'open' && i.session.state === 'failed').map((i) => itemTimes(i).updated_at);
  const chart = finishedChart(range, reportsAt ?? [], failedAt, now);
  const waiting = (items ?? []).filter((i) => i.visibility === 'open' && i.session.owner.id === meId && i.session.state === 'waiting_on_you' && isLive(i.session.state)).length;
  const waitingText = waitingSessionsText(waiting);
  return (
    <section className="home-card" aria-label="What agents finished">
      <div className="home-card-head">
        <h2>What agents finished</h2>
        <Segmented
          label="Range"
          size="sm"
          value={range}
          onChange={setRange}
          options={[
            { value: 'week', label: 'Week' },
            { value: 'month', label: 'Month' },
          ]}
        />
      </div>
      <div className={`home-chart ${range}`} role="list" aria-label="Days" aria-busy={reportsAt === null}>
        {chart.columns.map((c) => (
          <div key={c.day} role="listitem" className="home-col" data-tip={c.tip} aria-label={c.tip} tabIndex={0}>
            <div className="home-dots" style={{ gridTemplateColumns: `repeat(${chart.width}, 1fr)`, gridTemplateRows: `repeat(${CHART_ROWS}, 1fr)` }}>
              {Array.from({ length: c.failedDots + c.finishedDots }, (_, i) => {
                // Dots fill the grid from the bottom row up, failed first.
                const row = CHART_ROWS - Math.floor(i / chart.width);
                const col = (i % chart.width) + 1;
                return <span key={i} className={`home-dot ${i < c.failedDots ? 'failed' : 'done'}`} style={{ gridRow: row, gridColumn: col }} />;
              })}
            </div>
            <span className="home-col-label">{c.label}</span>
          </div>
        ))}
      </div>
      <div className="home-card-foot">
        <span>{chart.footer}</span>
        {waitingText && (
          <span className="home-wait">
            {waitingText}
            <button type="button" className="btn sm ghost" onClick={onReview}>
              Review them
            </button>
          </span>
        )}
      </div>
    </section>
  );
}
