// Labels to tick, found or made by name: Arrow keys move, Enter toggles or makes.
import '../../../assets/styles/task-pickers.css';
import { Check } from 'lucide-react';
import { useState } from 'react';
import { refusal } from '../model/refusal.ts';
import { canMakeLabel, LABEL_COLOURS, LABEL_NAME_MAX, matchLabels, nextLabelColour, orderLabels, taskCount } from '../model/labels.ts';
import type { Label } from '../model/task.ts';
import { labelEnter, labelsEmpty } from './rules.ts';

export const LABEL_NOT_MADE = 'Could not make the label.';

interface LabelPickerProps {
  labels: readonly Label[];
  chosen: ReadonlySet<string>;
  /** How many tasks carry a label. */
  uses: (label: Label) => number;
  onToggle: (label: Label) => void;
  /** Makes the label on the server and answers it; the picker ticks it at once. */
  onMake: (name: string, color: string) => Promise<Label>;
}

export function LabelChip({ label }: { label: Pick<Label, 'name' | 'color'> }) {
  return (
    <span className="label-chip" style={{ ['--label' as string]: label.color }}>
      <span className="label-dot" aria-hidden />
      {label.name}
    </span>
  );
}

export function LabelPicker({ labels, chosen, uses, onToggle, onMake }: LabelPickerProps) {
  const [typed, setTyped] = useState('');
  const [highlight, setHighlight] = useState<number | null>(null);
  const [colour, setColour] = useState<string | null>(null);
  const [making, setMaking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const matches = orderLabels(matchLabels(labels, typed), chosen, uses);
  const makeable = canMakeLabel(labels, typed);
  const name = typed.trim();
  const pickedColour = colour ?? nextLabelColour(labels.length);

  const make = () => {
    if (!makeable || making) return;
    setMaking(true);
    setError(null);
    onMake(name, pickedColour).then(
      (label) => {
        setMaking(false);
        setTyped('');
        setColour(null);
        setHighlight(null);
        onToggle(label);
      },
      (e: unknown) => {
        setMaking(false);
        setError(refusal(e, LABEL_NOT_MADE));
      },
    );
  };

  const onKey = (e: React.KeyboardEvent) => {
    const rows = matches.length;
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      if (rows === 0) return;
      const step = e.key === 'ArrowDown' ? 1 : -1;
      setHighlight((h) => (h === null ? (step > 0 ? 0 : rows - 1) : (h + step + rows) % rows));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      const choice = labelEnter(highlight, rows, makeable);
      if (choice.kind === 'toggle') onToggle(matches[choice.index]);
      else if (choice.kind === 'make') make();
    }
  };

  return (
    <div className="label-picker">
      <input
        className="inp"
        autoFocus
        aria-label="Find or make a label"
        placeholder="Find or make a label"
        maxLength={LABEL_NAME_MAX}
        value={typed}
        onChange={(e) => {
          setTyped(e.target.value);
          setHighlight(null);
          setError(null);
        }}
        onKeyDown={onKey}
      />
      <div className="label-list" role="listbox" aria-label="Labels" aria-multiselectable>
        {matches.map((l, i) => (
          <button
            key={l.id}
            type="button"
            role="option"
            aria-selected={chosen.has(l.id)}
            className={`label-row${i === highlight ? ' hl' : ''}`}
            onMouseEnter={() => setHighlight(i)}
            onClick={() => onToggle(l)}
          >
            <span className="label-tick" aria-hidden>
              {chosen.has(l.id) && <Check size={13} />}
            </span>
            <LabelChip label={l} />
            <span className="label-uses">{taskCount(uses(l))}</span>
          </button>
        ))}
        {matches.length === 0 && !makeable && <p className="label-empty">{labelsEmpty(labels.length)}</p>}
      </div>
      {makeable && (
        <div className="label-make">
          <button type="button" className="label-row" disabled={making} onClick={make}>
            <span>Make</span> <LabelChip label={{ name, color: pickedColour }} />
          </button>
          <div className="label-colours" role="radiogroup" aria-label="Colour">
            <span className="label-colours-head">Colour</span>
            {LABEL_COLOURS.map((c) => (
              <button
                key={c}
                type="button"
                role="radio"
                aria-checked={c === pickedColour}
                aria-label={c}
                className={`label-colour${c === pickedColour ? ' on' : ''}`}
                style={{ background: c }}
                onClick={() => setColour(c)}
              />
            ))}
          </div>
        </div>
      )}
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
