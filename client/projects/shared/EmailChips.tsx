// The "Emails" field: typed or pasted addresses become chips; invalid ones are marked, not refused.
import { X } from 'lucide-react';
import { useRef, useState, type ClipboardEvent, type KeyboardEvent } from 'react';
import { addChips, commitsChip, dropLastChip, isEmail, pasteMakesChips } from './email-chips.ts';
import '../../assets/styles/email-chips.css';

export interface EmailChipsProps {
  chips: string[];
  onChange: (chips: string[]) => void;
  /** Chips that failed on sending, marked like invalid ones. */
  failed?: ReadonlySet<string>;
  id?: string;
  label?: string;
  autoFocus?: boolean;
  disabled?: boolean;
  /** Shown before the first chip. */
  example?: string;
}

export function EmailChips({
  chips,
  onChange,
  failed,
  id,
  label = 'Emails',
  autoFocus,
  disabled,
  example = 'name@example.com',
}: EmailChipsProps) {
  const [text, setText] = useState('');
  const input = useRef<HTMLInputElement>(null);

  const commit = (extra = text) => {
    if (extra.trim() !== '') onChange(addChips(chips, [extra]));
    setText('');
  };

  // Text that arrives with a separator in it (typed fast, filled in, or from an input method) commits
  // what comes before the last separator and keeps typing what follows.
  const typed = (value: string) => {
    const cut = value.search(/[\s,;][^\s,;]*$/u);
    if (cut < 0) return setText(value);
    const before = value.slice(0, cut);
    if (before.trim() !== '') onChange(addChips(chips, [before]));
    setText(value.slice(cut + 1));
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (commitsChip(event.key)) {
      if (text.trim() === '') {
        if (event.key !== 'Enter') event.preventDefault();
        return;
      }
      event.preventDefault();
      commit();
    } else if (event.key === 'Backspace' && text === '' && chips.length > 0) {
      event.preventDefault();
      onChange(dropLastChip(chips));
    }
  };

  const onPaste = (event: ClipboardEvent<HTMLInputElement>) => {
    const pasted = event.clipboardData.getData('text');
    if (!pasteMakesChips(pasted)) return;
    event.preventDefault();
    commit(text + pasted);
  };

  return (
    <div
      className={`email-chips${disabled ? ' is-disabled' : ''}`}
      onClick={(event) => {
        if (event.target === event.currentTarget) input.current?.focus();
      }}
    >
      {chips.map((chip) => {
        const bad = !isEmail(chip) || (failed?.has(chip) ?? false);
        return (
          <span key={chip.toLowerCase()} className={`email-chip${bad ? ' is-bad' : ''}`} data-invalid={bad || undefined}>
            <span className="email-chip-text">{chip}</span>
            <button
              type="button"
              className="email-chip-x"
              aria-label={`Remove ${chip}`}
              disabled={disabled}
              onClick={() => onChange(chips.filter((other) => other !== chip))}
            >
              <X size={12} aria-hidden />
            </button>
          </span>
        );
      })}
      <input
        ref={input}
        id={id}
        className="email-chips-input"
        aria-label={label}
        type="text"
        inputMode="email"
        autoComplete="off"
        spellCheck={false}
        autoFocus={autoFocus}
        disabled={disabled}
        value={text}
        placeholder={chips.length > 0 ? 'Add another' : example}
        onChange={(event) => typed(event.target.value)}
        onKeyDown={onKeyDown}
        onPaste={onPaste}
        onBlur={() => commit()}
      />
    </div>
  );
}
