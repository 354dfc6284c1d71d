// How people, roles and projects are named and coloured.

export const AVATAR_TINTS = ['a-a', 'a-s', 'a-c', 'a-r', 'a-b', 'a-t', 'a-n'] as const;
export const PROJECT_COLOURS = ['#E0704F', '#4F8FE0', '#8A6FE0', '#5FC98C', '#F2A94B', '#4FBDB5', '#F085B4'] as const;

/** hash = (hash × 31 + unit) modulo 2^32 over the UTF-16 units of the text. */
export function nameHash(text: string): number {
  let hash = 0;
  for (let i = 0; i < text.length; i++) hash = (Math.imul(hash, 31) + text.charCodeAt(i)) >>> 0;
  return hash;
}

export function avatarTint(name: string): (typeof AVATAR_TINTS)[number] {
  return AVATAR_TINTS[nameHash(name) % AVATAR_TINTS.length];
}

export function projectColour(projectId: string): (typeof PROJECT_COLOURS)[number] {
  return PROJECT_COLOURS[nameHash(projectId) % PROJECT_COLOURS.length];
}

export function roleLabel(role: string | null | undefined): 'Admin' | 'Member' | 'Guest' {
  if (role === 'admin') return 'Admin';
  if (role === 'member') return 'Member';
  return 'Guest';
}

/** First character of the trimmed name, upper-cased, or "?". */
export function initial(name: string | null | undefined): string {
  const first = Array.from((name ?? '').trim())[0];
  return first === undefined ? '?' : first.toUpperCase();
}

/** The text of a display name before its first blank. */
export function firstName(displayName: string | null | undefined): string {
  return (displayName ?? '').trim().split(/\s/)[0] ?? '';
}
