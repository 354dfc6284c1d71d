import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { DEMO_STEP_MS, demoPercent } from '../ui/hold-progress.ts';

/** Shows how a held press fills the button: 10% every 80 ms, back to empty 1.2 s after it is full. */
export function HoldDemo() {
  const [percent, setPercent] = useState<number | null>(null);
  const timer = useRef<ReturnType<typeof setInterval> | undefined>(undefined);
  useEffect(() => () => clearInterval(timer.current), []);

  const start = () => {
    clearInterval(timer.current);
    const began = Date.now();
    setPercent(0);
    timer.current = setInterval(() => {
      const next = demoPercent(Date.now() - began);
      setPercent(next);
      if (next === null) clearInterval(timer.current);
    }, DEMO_STEP_MS);
  };

  const shown = percent ?? 0;
  return (
    <button
      type="button"
      className={`btn pri hold demo${shown === 100 ? ' done' : ''}`}
      style={{ '--hold': `${shown}%` } as CSSProperties}
      onClick={start}
      aria-label="Show how holding works"
    >
      <span className="hold-fill" aria-hidden />
      <span>{shown === 100 ? 'Approved' : 'Hold to approve'}</span>
    </button>
  );
}
