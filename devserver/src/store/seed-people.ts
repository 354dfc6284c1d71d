// Demo presence: when each of Northwind's people was last here, so the People tab shows the spread of
// "away for 40 min", "away for 3 h", "last here Tuesday" and a date.
import type { StoreCore } from './core.ts';
import { noteLeft } from './project-people.ts';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export function seedPresence(store: StoreCore, people: { maya: string; tomas: string; priya: string; jonas: string }): void {
  const ago = (ms: number) => new Date(store.nowMs() - ms).toISOString();
  noteLeft(store, people.maya, ago(40 * MINUTE));
  noteLeft(store, people.tomas, ago(3 * HOUR));
  noteLeft(store, people.priya, ago(2 * DAY));
  noteLeft(store, people.jonas, ago(12 * DAY));
}
