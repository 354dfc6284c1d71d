// A comment or reply box: Enter sends (not with Shift, not while composing), Escape closes.
import { useState } from 'react';

export function CommentBox({ hint, label, onSend, onCancel, busy, autoFocus = true }: {
  hint: string;
  label: string;
  onSend: (body: string) => Promise<boolean>;
  onCancel?: () => void;
  busy: boolean;
  autoFocus?: boolean;
}) {
  const [text, setText] = useState('');
  const send = async () => {
    if (!text.trim() || busy) return;
    if (await onSend(text.trim())) setText('');
  };
  return (
    <div className="rv-box">
      <textarea
        className="inp"
        aria-label={hint}
        placeholder={hint}
        autoFocus={autoFocus}
        rows={2}
        maxLength={10000}
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
            e.preventDefault();
            void send();
          } else if (e.key === 'Escape' && onCancel) {
            e.preventDefault();
            e.stopPropagation();
            onCancel();
          }
        }}
      />
      <div className="rv-box-foot">
        {onCancel && (
          <button type="button" className="btn sm" onClick={onCancel}>
            Cancel
          </button>
        )}
        <button type="button" className="btn pri sm" disabled={!text.trim() || busy} onClick={() => void send()}>
          {label}
        </button>
      </div>
    </div>
  );
}
