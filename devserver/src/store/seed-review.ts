// The demo's review in progress: Robin's ended session on sold-out items has been looked at by Maya, with a
// settled thread, one the agent answered and one still open, so the review page shows every kind of thread.
import type { StoreCore } from './core.ts';
import { addComment, agentReplied, resolveThread, setViewed } from './review.ts';
import { allSessions, recordOf } from './sessions.ts';

export const REVIEWED_SESSION_TITLE = 'Search shows sold-out items first';

export function seedReview(store: StoreCore, people: { robin: string; maya: string }): void {
  const session = allSessions(store).find((s) => recordOf(s).title === REVIEWED_SESSION_TITLE);
  if (!session) return;
  setViewed(store, session, 'src/catalog.ts', true);

  const settled = addComment(store, session, people.maya, {
    path: 'src/catalog.ts', line: 5, start_line: 5, body: 'Is `soldOut` ever missing on older products?', parent_id: null, ask_agent: false,
  });
  addComment(store, session, people.robin, {
    path: 'src/catalog.ts', line: 5, start_line: 5, body: 'No, the import fills it in as `false`.', parent_id: settled.id, ask_agent: false,
  });
  resolveThread(store, session, people.maya, settled.id, true);

  const answered = addComment(store, session, people.maya, {
    path: 'src/search/rank.ts', line: 6, start_line: 5, body: 'Could the sold-out rule read as its own comparison? It hides in the sort a bit.', parent_id: null, ask_agent: false,
  });
  agentReplied(store, session, answered.id, 'Kept it in one comparison so equal scores keep their order; a named helper would read better. Say the word and I split it out.');

  addComment(store, session, people.maya, {
    path: 'src/search/rank.test.ts', line: 8, start_line: 8, body: 'One more case: everything sold out keeps the score order.', parent_id: null, ask_agent: false,
  });
}
