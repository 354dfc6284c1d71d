// Six cells for the emailed code, with a gap after the third. One real input carries the value, so
// pasting, the keyboard and assistive technology all work as with a plain field.
import { forwardRef, useState } from 'react';
import { CODE_LENGTH, codeDigits } from './code-digits.ts';

interface CodeFieldProps {
  value: string;
  onChange: (code: string) => void;
  label?: string;
  disabled?: boolean;
  autoFocus?: boolean;
}

export const CodeField = forwardRef<HTMLInputElement, CodeFieldProps>(function CodeField(
  { value, onChange, label = 'Code', disabled, autoFocus },
  ref,
) {
  const [focused, setFocused] = useState(false);
  const cells = Array.from({ length: CODE_LENGTH }, (_, i) => value[i] ?? '');
  return (
    <div className={`code-cells${focused ? ' focused' : ''}`}>
      {cells.map((digit, i) => (
        <span
          key={i}
          aria-hidden
          className={`code-cell${digit ? ' filled' : ''}${focused && i === Math.min(value.length, CODE_LENGTH - 1) ? ' here' : ''}${i === 3 ? ' gap' : ''}`}
        >
          {digit}
        </span>
      ))}
      <input
        ref={ref}
        className="code-input"
        aria-label={label}
        value={value}
        inputMode="numeric"
        autoComplete="one-time-code"
        spellCheck={false}
        disabled={disabled}
        autoFocus={autoFocus}
        onFocus={() => setFocused(true)}
        onBlur={() => setFocused(false)}
        onChange={(e) => onChange(codeDigits(e.target.value))}
      />
    </div>
  );
});
