// A person of the project's people answer as Home and General read it. The answer nests the user
// under `user`; a flat person is read the same way.
import type { Person } from '../../core/api/types.ts';
import type { ClosingPerson } from './general-rules.ts';

export interface ProjectPerson extends ClosingPerson {
  added_at: string | null;
  added_by: { id: string; display_name: string } | null;
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

function personOf(v: unknown, members: readonly { id: string; display_name: string }[]): { id: string; display_name: string } | null {
  if (typeof v === 'string') return members.find((m) => m.id === v) ?? { id: v, display_name: '' };
  if (v && typeof v === 'object') {
    const p = v as Record<string, unknown>;
    const user = (p.user && typeof p.user === 'object' ? p.user : p) as Record<string, unknown>;
    if (typeof user.id === 'string') return { id: user.id, display_name: text(user.display_name) };
  }
  return null;
}

export function readPerson(raw: Person | Record<string, unknown>, members: readonly { id: string; display_name: string }[] = []): ProjectPerson {
  const r = raw as Record<string, unknown>;
  const user = (r.user && typeof r.user === 'object' ? r.user : r) as Record<string, unknown>;
  const holds = Array.isArray(r.holds) ? (r.holds as unknown[]).flatMap((h) => (h && typeof h === 'object' && typeof (h as { key?: unknown }).key === 'string' ? [{ key: (h as { key: string }).key }] : [])) : [];
  return {
    id: text(user.id),
    display_name: text(user.display_name),
    email: text(user.email),
    project_role: typeof r.project_role === 'string' ? r.project_role : null,
    workspace_role: text(r.workspace_role) || 'member',
    holds,
    sessions: typeof r.sessions === 'number' ? r.sessions : null,
    added_at: typeof r.added_at === 'string' ? r.added_at : null,
    added_by: personOf(r.added_by, members),
  };
}
