// A memory line from a Canvas reference goes to the project's review like any other suggestion.
import type { StoreCore } from './core.ts';
import type { ReferenceRecord } from './canvas.ts';
import { suggestMemory } from './record-memory.ts';
import type { Project } from './types.ts';

export function suggestReferenceMemory(core: StoreCore, userId: string, project: Project, reference: ReferenceRecord, text: string) {
  return suggestMemory(core, project.id, userId, {
    text,
    source: 'browser',
    reference: { id: reference.id, site: reference.site || null, note: reference.note || null },
  });
}
