import { useCallback, useEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent, type PointerEvent } from 'react';
import { Check } from 'lucide-react';
import '../../assets/styles/account.css';
import { useSession } from '../signin';
import { advanceHold, holdPercent, idleHold, pressHold, releaseHold, HOLD_MS, type Hold } from './hold-progress';

export const HOLD_CAPTION = 'Hold to approve';
/** Shown beside a held button that was only clicked. */
export const HOLD_HINT = 'Press and hold until it fills';
/** How long a press let go too soon shows "Hold to approve". */
export const HINT_MS = 1800;

interface HoldButtonProps {
  /** Called once, when the hold completes (or on the press, in the plain form). */
  onApprove: () => void;
  /** Caption before approving; "Hold to approve" reads "Approve" in the plain form. */
  label?: string;
  doneLabel?: string;
  /** A keyboard shortcut that starts the hold while its key is down. */
  keyTest?: (event: globalThis.KeyboardEvent) => boolean;
  disabled?: boolean;
  className?: string;
  /** Tells the hold apart from the account's choice; left out, the signed-in person's choice holds. */
  held?: boolean;
}

/** True unless the person turned holding off. */
export function holdWanted(me: unknown): boolean {
  return !(typeof me === 'object' && me !== null && (me as { hold_to_approve?: unknown }).hold_to_approve === false);
}

// The approve button: a held press by default, a plain press for people who turned holding off.
export function HoldButton(props: HoldButtonProps) {
  const { me } = useSession();
  return <ApproveButton {...props} held={props.held ?? holdWanted(me)} />;
}

type ApproveButtonProps = Omit<HoldButtonProps, 'held'> & { held: boolean };

export function ApproveButton({ held, ...rest }: ApproveButtonProps) {
  return held ? <HeldButton {...rest} /> : <PlainButton {...rest} />;
}

function DoneCaption({ text }: { text: string }) {
  return (
    <>
      <Check size={14} aria-hidden className="hold-check" />
      <span>{text}</span>
    </>
  );
}

function PlainButton({ onApprove, label = HOLD_CAPTION, doneLabel = 'Approved', keyTest, disabled, className }: Omit<ApproveButtonProps, 'held'>) {
  const [done, setDone] = useState(false);
  const doneRef = useRef(false);
  const act = useCallback(() => {
    if (doneRef.current) return;
    doneRef.current = true;
    setDone(true);
    onApprove();
  }, [onApprove]);

  useEffect(() => {
    if (!keyTest || disabled) return;
    const down = (e: globalThis.KeyboardEvent) => {
      if (e.repeat || !keyTest(e)) return;
      e.preventDefault();
      act();
    };
    window.addEventListener('keydown', down);
    return () => window.removeEventListener('keydown', down);
  }, [keyTest, disabled, act]);

  return (
    <button type="button" className={`btn pri hold plain${done ? ' done' : ''} ${className ?? ''}`} disabled={disabled} onClick={act}>
      {done ? <DoneCaption text={doneLabel} /> : <span>{label === HOLD_CAPTION ? 'Approve' : label}</span>}
    </button>
  );
}

function HeldButton({ onApprove, label = HOLD_CAPTION, doneLabel = 'Approved', keyTest, disabled, className }: Omit<ApproveButtonProps, 'held'>) {
  const button = useRef<HTMLButtonElement>(null);
  const hold = useRef<Hold>(idleHold);
  const frame = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const approve = useRef(onApprove);
  approve.current = onApprove;
  const [phase, setPhase] = useState<Hold['phase']>('idle');
  // A press let go too soon says how it is done, so a plain click is not met with nothing.
  const [nudge, setNudge] = useState(0);
  const nudgeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const paint = useCallback((percent: number) => {
    button.current?.style.setProperty('--hold', `${percent}%`);
  }, []);

  const stopClock = useCallback(() => {
    cancelAnimationFrame(frame.current);
    clearTimeout(timer.current);
  }, []);

  const step = useCallback(() => {
    const now = performance.now();
    const next = advanceHold(hold.current, now);
    hold.current = next.hold;
    paint(holdPercent(next.hold, now));
    if (next.fire) {
      stopClock();
      setPhase('done');
      approve.current();
      return true;
    }
    return next.hold.phase !== 'holding';
  }, [paint, stopClock]);

  const start = useCallback(() => {
    if (hold.current.phase !== 'idle') return;
    clearTimeout(nudgeTimer.current);
    setNudge(0);
    hold.current = pressHold(hold.current, performance.now());
    setPhase('holding');
    paint(0);
    const onFrame = () => {
      if (!step()) frame.current = requestAnimationFrame(onFrame);
    };
    frame.current = requestAnimationFrame(onFrame);
    // The frame loop paints; the timer makes sure the end is reached even when frames are sparse.
    timer.current = setTimeout(step, HOLD_MS);
  }, [paint, step]);

  const cancel = useCallback(
    (letGo = false) => {
      if (hold.current.phase !== 'holding') return;
      stopClock();
      hold.current = releaseHold(hold.current);
      setPhase('idle');
      paint(0);
      if (letGo) {
        setNudge((n) => n + 1);
        clearTimeout(nudgeTimer.current);
        nudgeTimer.current = setTimeout(() => setNudge(0), HINT_MS);
      }
    },
    [paint, stopClock],
  );

  useEffect(() => stopClock, [stopClock]);
  useEffect(() => () => clearTimeout(nudgeTimer.current), []);

  useEffect(() => {
    if (!keyTest || disabled) return;
    let bound: string | null = null;
    const down = (e: globalThis.KeyboardEvent) => {
      if (e.repeat || !keyTest(e)) return;
      e.preventDefault();
      bound = e.key;
      start();
    };
    const up = (e: globalThis.KeyboardEvent) => {
      if (bound === null) return;
      if (e.key === bound || e.key === 'Control' || e.key === 'Meta') {
        bound = null;
        cancel(true);
      }
    };
    window.addEventListener('keydown', down);
    window.addEventListener('keyup', up);
    return () => {
      window.removeEventListener('keydown', down);
      window.removeEventListener('keyup', up);
    };
  }, [keyTest, disabled, start, cancel]);

  // A click that no press started (assistive tools, a script) gets the same hint as a tap.
  const onClick = (e: MouseEvent<HTMLButtonElement>) => {
    if (disabled || hold.current.phase !== 'idle' || e.detail > 0) return;
    setNudge((n) => n + 1);
    clearTimeout(nudgeTimer.current);
    nudgeTimer.current = setTimeout(() => setNudge(0), HINT_MS);
  };
  const onPointerDown = (e: PointerEvent<HTMLButtonElement>) => {
    if (e.button !== 0 || disabled) return;
    e.currentTarget.setPointerCapture?.(e.pointerId);
    start();
  };
  const onKeyDown = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (e.key !== ' ' && e.key !== 'Enter') return;
    e.preventDefault();
    if (!e.repeat) start();
  };
  const onKeyUp = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (e.key === ' ' || e.key === 'Enter') cancel(true);
  };

  const done = phase === 'done';
  return (
    <span className="hold-wrap">
      <button
        ref={button}
        type="button"
        className={`btn pri hold${phase === 'holding' ? ' holding' : ''}${done ? ' done' : ''}${nudge > 0 ? (nudge % 2 ? ' nudged' : ' nudged-again') : ''} ${className ?? ''}`}
        style={{ '--hold': '0%' } as CSSProperties}
        disabled={disabled}
        aria-pressed={phase === 'holding'}
        onPointerDown={onPointerDown}
        onPointerUp={() => cancel(true)}
        onPointerCancel={() => cancel()}
        onLostPointerCapture={() => cancel()}
        onBlur={() => cancel()}
        onKeyDown={onKeyDown}
        onKeyUp={onKeyUp}
        onContextMenu={(e) => e.preventDefault()}
        onClick={onClick}
      >
        <span className="hold-fill" aria-hidden />
        {done ? <DoneCaption text={doneLabel} /> : <span>{nudge > 0 ? HOLD_CAPTION : label}</span>}
      </button>
      {nudge > 0 && (
        <span className="hold-hint" role="status">
          {HOLD_HINT}
        </span>
      )}
    </span>
  );
}
