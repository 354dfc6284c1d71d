// A password input with a show/hide toggle, and for a new password the length rule.
import { useId, useState, type ReactNode } from 'react';
import { Check, Eye, EyeOff } from 'lucide-react';
import { NEW_PASSWORD_LENGTH } from './steps.ts';

interface PasswordFieldProps {
  label: ReactNode;
  value: string;
  onChange: (value: string) => void;
  isNew?: boolean;
  hint?: string;
  autoFocus?: boolean;
  disabled?: boolean;
}

export function PasswordField({ label, value, onChange, isNew, hint, autoFocus, disabled }: PasswordFieldProps) {
  const id = useId();
  const [shown, setShown] = useState(false);
  const met = value.length >= NEW_PASSWORD_LENGTH;
  return (
    <div className="field">
      <label htmlFor={id}>{label}</label>
      <div className="si-pw">
        <input
          id={id}
          className="inp"
          type={shown ? 'text' : 'password'}
          value={value}
          autoComplete={isNew ? 'new-password' : 'current-password'}
          autoFocus={autoFocus}
          disabled={disabled}
          onChange={(e) => onChange(e.target.value)}
        />
        <button
          type="button"
          className="icon-btn si-eye"
          aria-label={shown ? 'Hide the password' : 'Show the password'}
          data-tip={shown ? 'Hide the password' : 'Show the password'}
          onClick={() => setShown((s) => !s)}
        >
          {shown ? <EyeOff size={15} aria-hidden /> : <Eye size={15} aria-hidden />}
        </button>
      </div>
      {isNew && (
        <span className={`si-rule${met ? ' met' : ''}`}>
          <Check size={12} aria-hidden />
          <span>At least 8 characters</span>
          {met && <span className="si-sr"> (met)</span>}
        </span>
      )}
      {hint && <span className="hint">{hint}</span>}
    </div>
  );
}
