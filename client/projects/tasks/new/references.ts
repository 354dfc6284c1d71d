// The Canvas references a new task may be filed under: those the team sees, read loosely.

export interface ReferenceChoice {
  id: string;
  title: string;
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

export function parseReferenceChoices(answer: unknown): ReferenceChoice[] {
  const list = isObject(answer) ? answer.references ?? answer.items : answer;
  if (!Array.isArray(list)) return [];
  const out: ReferenceChoice[] = [];
  for (const item of list) {
    if (!isObject(item) || typeof item.id !== 'string') continue;
    // Only what the team sees: a reference not yet shown has no `shared_at`.
    if (item.shared === false || item.shared_at === null) continue;
    const title = [item.title, item.name, item.url].find((v) => typeof v === 'string' && v.trim() !== '') as string | undefined;
    out.push({ id: item.id, title: title ?? 'Reference' });
  }
  return out;
}
