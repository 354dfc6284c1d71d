// "here now", "away for 5 min", "last here Monday": how long someone has been away.
import { monthDay, weekday } from './when.ts';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** `present` is undefined until the conversations stream said who is here. */
export function presenceText(present: boolean | undefined, awaySince: string | null, now: number): string {
  if (present) return 'here now';
  const since = awaySince === null ? NaN : Date.parse(awaySince);
  if (Number.isNaN(since)) return 'away';
  const gone = now - since;
  if (gone < 2 * MINUTE) return 'away';
  if (gone < HOUR) return `away for ${Math.floor(gone / MINUTE)} min`;
  if (gone < DAY) return `away for ${Math.round(gone / HOUR)} h`;
  if (gone < 7 * DAY) return `last here ${weekday(since, 'long')}`;
  return `last here ${monthDay(since)}`;
}

/** When a workspace member was last here, from the member list; null when it does not say. */
export function memberAwaySince(member: { away_since?: unknown }): string | null {
  return typeof member.away_since === 'string' ? member.away_since : null;
}
