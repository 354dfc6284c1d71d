interface SwitchProps {
  label: string;
  on: boolean;
  onChange: (on: boolean) => void;
  disabled?: boolean;
  tip?: string;
  /** Shows "On" or "Off" beside the switch. */
  showState?: boolean;
}

export function Switch({ label, on, onChange, disabled, tip, showState }: SwitchProps) {
  return (
    <span className="sw-wrap" data-tip={tip}>
      <button
        type="button"
        role="switch"
        aria-checked={on}
        aria-label={label}
        className={`sw${on ? ' on' : ''}`}
        disabled={disabled}
        onClick={() => onChange(!on)}
      >
        <span className="sw-knob" aria-hidden />
      </button>
      {showState && <span className="sw-state">{on ? 'On' : 'Off'}</span>}
    </span>
  );
}
