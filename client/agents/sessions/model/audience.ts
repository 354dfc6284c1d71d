// Who can open a session: the long and list forms of the audience line, changing it, and the
// default audience of new sessions.
import type { Person } from '../../../core/api/types.ts';
import { firstName } from '../../../core/format/index.ts';

interface AudienceSource {
  audience: string;
  owner: Person;
  shared_with?: Person[] | null;
}

const capitalise = (text: string): string => text.charAt(0).toUpperCase() + text.slice(1);

function picked(source: AudienceSource): Person[] {
  return (source.shared_with ?? []).filter((p) => p.id !== source.owner.id);
}

/** Session details and the audience button: "Whole project", "You and Ana", "Only Mia Long" ... */
export function audienceLong(source: AudienceSource, meId: string | null): string {
  if (source.audience === 'project') return 'Whole project';
  const mine = meId !== null && source.owner.id === meId;
  const people = picked(source);
  if (source.audience === 'people' && people.length > 0) {
    const owner = mine ? 'You' : firstName(source.owner.display_name);
    if (people.length === 1) {
      const person = people[0].id === meId ? 'you' : firstName(people[0].display_name);
      return `${owner} and ${person}`;
    }
    return `${owner} and ${people.length} people`;
  }
  return mine ? 'Only you' : `Only ${source.owner.display_name}`;
}

/** Names joined with commas and a final " and " (two names take only the " and "). */
export function joinNames(names: readonly string[]): string {
  if (names.length <= 1) return names[0] ?? '';
  return `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}`;
}

/** The "Who can open it" column. */
export function audienceList(source: AudienceSource, meId: string | null): string {
  if (source.audience === 'project') return 'Whole project';
  const name = (p: Person) => (p.id === meId ? 'you' : firstName(p.display_name));
  if (source.audience === 'people') return capitalise(joinNames([source.owner, ...picked(source)].map(name)));
  return source.owner.id === meId ? 'Only you' : `Only ${firstName(source.owner.display_name)}`;
}

export interface AudienceChange {
  audience: 'owner' | 'people' | 'project';
  people: string[];
}

/** The body of `setAudience`: an empty pick is sent as `owner`, never as `people` with no one. */
export function audienceChange(audience: 'owner' | 'people' | 'project', ticked: readonly string[] = []): AudienceChange {
  if (audience === 'people' && ticked.length > 0) return { audience, people: [...ticked] };
  return { audience: audience === 'project' ? 'project' : 'owner', people: [] };
}

/** Ticking or unticking one person in the picker. */
export function toggleTicked(ticked: readonly string[], personId: string): AudienceChange {
  const next = ticked.includes(personId) ? ticked.filter((id) => id !== personId) : [...ticked, personId];
  return audienceChange('people', next);
}

export const AUDIENCE_ROWS = [
  { value: 'owner', label: 'Only you', detail: () => 'Private to you' },
  { value: 'people', label: 'People you pick', detail: () => 'Only the people you tick' },
  { value: 'project', label: 'Whole project', detail: (project: string) => `Everyone in ${project}` },
] as const;

interface Member extends Person {
  role?: string;
}

/** Picker candidates: the project's members except the owner and guests, filtered by the query. */
export function audienceCandidates<M extends Member>(members: readonly M[], ownerId: string, query: string): M[] {
  const q = query.trim().toLowerCase();
  return members.filter(
    (m) => m.id !== ownerId && m.role !== 'guest' && (q === '' || m.display_name.toLowerCase().includes(q)),
  );
}

/** The empty picker's text; `anyoneAtAll` tells whether anyone is left before the query filters. */
export function audiencePickerEmpty(query: string, anyoneAtAll: boolean): string {
  return anyoneAtAll ? `No person matches \u201c${query.trim()}\u201d` : 'Nobody else is in this project yet.';
}

/** The foot of the audience menu. */
export function audienceFoot(audience: string, tickedNames: readonly string[], project: string): string | null {
  if (audience === 'project') return `Everyone in ${project} can open this session and read all of it, and so can people who join later.`;
  if (audience === 'people' || tickedNames.length > 0) {
    return tickedNames.length === 0 ? 'Tick the people who can open it.' : `${joinNames(tickedNames)} can open this session and read all of it.`;
  }
  return null;
}

export const AUDIENCE_FAILED = 'Could not change who can open it.';

export const DEFAULT_AUDIENCE_NOTE =
  'You can change this on any session, and pick people once it has started. This default is kept on this device.';
