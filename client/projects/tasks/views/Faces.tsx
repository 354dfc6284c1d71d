// Small round initials of the people a task is with.
import type { Person } from '../../../core/api/types.ts';
import { avatarTint, initial } from '../../../core/format/index.ts';

export function Faces({ people, max, meId }: { people: readonly Person[]; max: number; meId: string }) {
  const shown = people.slice(0, max);
  if (shown.length === 0) return null;
  return (
    <span className="tb-faces">
      {shown.map((p) => (
        <span key={p.id} className={`av ${avatarTint(p.display_name)}`} title={p.id === meId ? 'You' : p.display_name} aria-label={p.id === meId ? 'You' : p.display_name}>
          {initial(p.display_name)}
        </span>
      ))}
    </span>
  );
}
