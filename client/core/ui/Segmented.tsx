import { useLayoutEffect, useRef, useState } from 'react';

export interface SegOption<T extends string> {
  value: T;
  label: string;
}

interface SegmentedProps<T extends string> {
  label: string;
  options: ReadonlyArray<SegOption<T>>;
  value: T;
  onChange: (value: T) => void;
  size?: 'sm' | 'md';
}

// A group of buttons with a highlight that slides to the chosen one; the slide animates only after the first placement.
export function Segmented<T extends string>({ label, options, value, onChange, size = 'md' }: SegmentedProps<T>) {
  const group = useRef<HTMLDivElement>(null);
  const [placed, setPlaced] = useState(false);
  const [hl, setHl] = useState<{ left: number; width: number } | null>(null);

  useLayoutEffect(() => {
    const on = group.current?.querySelector<HTMLElement>('button.on');
    if (!on) return;
    setHl({ left: on.offsetLeft, width: on.offsetWidth });
  }, [value, options]);

  useLayoutEffect(() => {
    if (hl && !placed) {
      const frame = requestAnimationFrame(() => setPlaced(true));
      return () => cancelAnimationFrame(frame);
    }
  }, [hl, placed]);

  return (
    <div ref={group} className={`seg ${size}${placed ? ' placed' : ''}`} role="radiogroup" aria-label={label}>
      {hl && <span className="seg-hl" aria-hidden style={{ transform: `translateX(${hl.left}px)`, width: hl.width }} />}
      {options.map((o) => (
        <button
          key={o.value}
          type="button"
          role="radio"
          aria-checked={o.value === value}
          className={o.value === value ? 'on' : undefined}
          onClick={() => onChange(o.value)}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}
