import { useId } from 'react';

interface EmailFieldProps {
  value: string;
  onChange?: (value: string) => void;
  readOnly?: boolean;
  hint?: string;
  autoFocus?: boolean;
}

export function EmailField({ value, onChange, readOnly, hint, autoFocus }: EmailFieldProps) {
  const id = useId();
  return (
    <div className="field">
      <label htmlFor={id}>Email</label>
      <input
        id={id}
        className="inp"
        type="email"
        value={value}
        readOnly={readOnly}
        autoComplete="email"
        autoFocus={autoFocus}
        spellCheck={false}
        placeholder="you@example.com"
        onChange={(e) => onChange?.(e.target.value)}
      />
      {hint && <span className="hint">{hint}</span>}
    </div>
  );
}

export function NameField({ value, onChange, autoFocus }: { value: string; onChange: (v: string) => void; autoFocus?: boolean }) {
  const id = useId();
  return (
    <div className="field">
      <label htmlFor={id}>Your name</label>
      <input
        id={id}
        className="inp"
        value={value}
        maxLength={80}
        autoComplete="name"
        autoFocus={autoFocus}
        onChange={(e) => onChange(e.target.value)}
      />
    </div>
  );
}
