// The demo's draft project: half composed, so the composer page has something to show.
import type { StoreCore } from './core.ts';
import { saveDraft, startDraft } from './drafts.ts';

export function seedDrafts(store: StoreCore, ownerId: string, workspaceId: string, at: string): void {
  const draft = startDraft(
    store,
    ownerId,
    workspaceId,
    'A tasting-notes page for each coffee we roast, so cafés can tell their guests what is in the cup.',
    'Tasting notes',
    at,
  );
  const you = (text: string) => ({ text, source: { kind: 'you' as const, name: 'you' } });
  const agent = (text: string) => ({ text, source: { kind: 'agent' as const, name: '' } });
  saveDraft(store, ownerId, draft.id, 'Tasting notes', {
    goal: you('A tasting-notes page for each coffee we roast, so cafés can tell their guests what is in the cup.'),
    audience: you('Baristas at partner cafés'),
    smallest: null,
    not_doing: [agent('Printed cards in the first version')],
    decisions: [agent('One page per roast, linked from the bag’s label')],
    open: [{ text: 'Whether cafés want the notes in their own words', source: { kind: 'found', name: 'a guess' } }],
    tasks: [
      { title: 'Write the notes for the three house roasts', needs: [] },
      { title: 'Make the roast page', needs: [1] },
    ],
  });
}
