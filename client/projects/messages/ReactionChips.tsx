// Reaction chips under a message: the emoji and how many reacted, pressed when the reader did.
import { SmilePlus } from 'lucide-react';
import { reacted, reactionTip, type Reaction } from './message.ts';

interface Props {
  reactions: readonly Reaction[];
  readerId: string | null;
  onToggle: (emoji: string) => void;
  onAdd: (anchor: HTMLElement) => void;
}

export function ReactionChips({ reactions, readerId, onToggle, onAdd }: Props) {
  const shown = reactions.filter((r) => r.people.length > 0);
  if (!shown.length) return null;
  return (
    <div className="reactions" role="group" aria-label="Reactions">
      {shown.map((r) => {
        const mine = reacted(r, readerId);
        const tip = reactionTip(r, readerId);
        return (
          <button key={r.emoji} type="button" className={mine ? 'react-chip on' : 'react-chip'} aria-pressed={mine} title={tip} aria-label={tip} onClick={() => onToggle(r.emoji)}>
            <span className="react-emoji">{r.emoji}</span>
            <span className="react-count">{r.people.length}</span>
          </button>
        );
      })}
      <button type="button" className="react-chip add" title="Add a reaction" aria-label="Add a reaction" onClick={(e) => onAdd(e.currentTarget)}>
        <SmilePlus size={14} aria-hidden />
      </button>
    </div>
  );
}
