// The emoji picker: a search by name or short code, groups, and a footer naming the emoji under the pointer.
import { useMemo, useState } from 'react';
import { Popover } from '../../core/ui/Popover.tsx';
import { findEmoji, type Emoji } from './emoji.ts';
import { besideAnchor } from './place.ts';

interface Props {
  anchor: HTMLElement | null;
  onPick: (emoji: string) => void;
  onClose: () => void;
}

export function EmojiPicker({ anchor, onPick, onClose }: Props) {
  const [query, setQuery] = useState('');
  const groups = useMemo(() => findEmoji(query), [query]);
  const first = groups[0]?.emoji[0] ?? null;
  const [hovered, setHovered] = useState<Emoji | null>(null);
  const shown = hovered ?? first;
  const pick = (char: string) => {
    onPick(char);
    onClose();
  };
  return (
    <Popover label="Emoji" kind="emoji-pop" style={besideAnchor(anchor, 300, 340)} onClose={onClose}>
      <input
        className="inp sm emoji-find"
        aria-label="Find an emoji"
        placeholder="Find an emoji"
        autoFocus
        value={query}
        onChange={(e) => {
          setQuery(e.target.value);
          setHovered(null);
        }}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && first) {
            e.preventDefault();
            pick(first.char);
          }
        }}
      />
      <div className="emoji-groups">
        {groups.length === 0 && <p className="emoji-none">No emoji matches “{query.trim()}”</p>}
        {groups.map((g) => (
          <section key={g.name} className="emoji-group" aria-label={g.name}>
            <h4>{g.name}</h4>
            <div className="emoji-grid">
              {g.emoji.map((m) => (
                <button
                  key={m.code}
                  type="button"
                  className="emoji-btn"
                  aria-label={m.name}
                  onMouseEnter={() => setHovered(m)}
                  onFocus={() => setHovered(m)}
                  onClick={() => pick(m.char)}
                >
                  {m.char}
                </button>
              ))}
            </div>
          </section>
        ))}
      </div>
      <div className="emoji-foot" aria-live="polite">
        {shown && (
          <>
            <span className="emoji-big">{shown.char}</span>
            <span className="emoji-name">{shown.name}</span>
            <code className="emoji-code">:{shown.code}:</code>
          </>
        )}
      </div>
    </Popover>
  );
}
