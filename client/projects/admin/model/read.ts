// Small readers for server answers: outside data is checked field by field, never trusted whole.
export const obj = (value: unknown): Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
export const str = (value: unknown): string | null => (typeof value === 'string' ? value : null);
export const num = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
export const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

export interface PersonRef {
  id: string;
  display_name: string;
}

export function personRef(value: unknown): PersonRef | null {
  const p = obj(value);
  const id = str(p.id);
  return id === null ? null : { id, display_name: str(p.display_name) ?? '' };
}
