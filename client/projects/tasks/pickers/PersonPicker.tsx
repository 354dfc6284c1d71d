// A list of the project's members to pick one from, the reader marked "you".
import '../../../assets/styles/task-pickers.css';
import '../../../assets/styles/people.css';
import type { Person } from '../../../core/api/types.ts';
import { Avatar } from '../../people/Avatar.tsx';
import { personChoices } from './rules.ts';

interface PersonPickerProps {
  people: readonly Person[];
  readerId: string | null;
  value: string | null;
  onPick: (id: string | null) => void;
  /** Offers "Anyone in the project" first. */
  withAnyone?: boolean;
  label: string;
}

export function PersonPicker({ people, readerId, value, onPick, withAnyone = false, label }: PersonPickerProps) {
  const choices = personChoices(people, readerId, withAnyone);
  return (
    <div className="person-picker" role="radiogroup" aria-label={label}>
      {choices.map((c) => (
        <label key={c.id ?? 'anyone'} className={`person-choice${value === c.id ? ' on' : ''}`}>
          <input type="radio" name={label} checked={value === c.id} onChange={() => onPick(c.id)} />
          {c.id !== null && <Avatar name={c.name} size={20} />}
          <span className="person-name">{c.name}</span>
          {c.mark && <span className="person-mark">{c.mark}</span>}
        </label>
      ))}
    </div>
  );
}
