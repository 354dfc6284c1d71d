import { useState } from 'react';
import { Eye, EyeOff } from 'lucide-react';
import { NEW_PASSWORD_LENGTH } from '../signin/steps.ts';

interface PasswordInputProps {
  id: string;
  value: string;
  onChange: (value: string) => void;
  autoComplete: 'current-password' | 'new-password';
  /** For a new password: the rule, marked once met. */
  rule?: boolean;
  autoFocus?: boolean;
}

export function PasswordInput({ id, value, onChange, autoComplete, rule, autoFocus }: PasswordInputProps) {
  const [shown, setShown] = useState(false);
  const met = value.length >= NEW_PASSWORD_LENGTH;
  return (
    <>
      <div className="pw">
        <input
          id={id}
          className="inp"
          type={shown ? 'text' : 'password'}
          value={value}
          autoComplete={autoComplete}
          autoFocus={autoFocus}
          data-autofocus={autoFocus || undefined}
          onChange={(e) => onChange(e.target.value)}
        />
        <button
          type="button"
          className="icon-btn pw-eye"
          aria-label={shown ? 'Hide the password' : 'Show the password'}
          onClick={() => setShown((s) => !s)}
        >
          {shown ? <EyeOff size={15} aria-hidden /> : <Eye size={15} aria-hidden />}
        </button>
      </div>
      {rule && <p className={`hint pw-rule${met ? ' met' : ''}`}>At least 8 characters</p>}
    </>
  );
}
