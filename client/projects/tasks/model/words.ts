// How typed words are cleaned before they are sent.

export const TITLE_MAX = 200;
export const DESCRIPTION_MAX = 8000;
export const NOTE_MAX = 2000;

/** One line: line breaks and runs of white space become one blank, ends trimmed. */
export function cleanTitle(title: string): string {
  return title.replace(/\s+/g, ' ').trim();
}

/** A trimmed note, or null when it is empty. */
export function cleanNote(note: string): string | null {
  const trimmed = note.trim();
  return trimmed ? trimmed : null;
}

/** An edit sends only what changed; null when nothing did. */
export function editChanges(
  before: { title: string; description: string },
  typed: { title: string; description: string },
): { title?: string; description?: string } | null {
  const title = cleanTitle(typed.title);
  const changes: { title?: string; description?: string } = {};
  if (title !== cleanTitle(before.title)) changes.title = title;
  if (typed.description !== before.description) changes.description = typed.description;
  return Object.keys(changes).length ? changes : null;
}
