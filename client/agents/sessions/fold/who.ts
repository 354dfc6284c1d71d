// Words for the session's owner as the reader sees them: "You" for the reader's own session,
// else the owner's first name.
import { firstName } from '../../../core/format/index.ts';

export interface Viewer {
  /** The signed-in person's id, or null when nobody is. */
  meId: string | null;
  owner: { id: string; display_name: string } | null;
}

export function isMine(viewer: Viewer): boolean {
  return viewer.owner !== null && viewer.meId !== null && viewer.owner.id === viewer.meId;
}

function ownerName(viewer: Viewer): string {
  return firstName(viewer.owner?.display_name) || 'someone';
}

/** "You"/"you" for the reader, else the owner's first name. */
export function youOrOwner(viewer: Viewer, capital = false): string {
  if (isMine(viewer)) return capital ? 'You' : 'you';
  const name = ownerName(viewer);
  return capital ? name.charAt(0).toUpperCase() + name.slice(1) : name;
}

export function yourOrTheir(viewer: Viewer): string {
  return isMine(viewer) ? 'your' : 'their';
}

export function youOrThey(viewer: Viewer): string {
  return isMine(viewer) ? 'you' : 'they';
}
