// The demo's pull requests, moved through the code host's own rules: one whose checks run while its
// session watches, and one whose review ask waits for its owner's machine.
import type { StoreCore } from './core.ts';
import { userByEmail } from './auth.ts';
import { askForChanges, moveCheck, openPull } from './pulls.ts';
import { allSessions, recordOf } from './sessions.ts';

export function seedPulls(store: StoreCore, reviewerEmail: string): void {
  const titled = (title: string) => allSessions(store).find((s) => recordOf(s).title === title);
  const gallery = titled('Make the product gallery work with the keyboard');
  if (gallery) {
    const pull = openPull(store, gallery, { title: 'Gallery: arrows move between images, Escape closes the zoom', checks: ['build', 'test', 'lint'] });
    moveCheck(store, pull, 'build', 'completed', 'success');
    moveCheck(store, pull, 'lint', 'completed', 'success');
    moveCheck(store, pull, 'test', 'in_progress', null);
  }
  const payments = titled('Offer Apple Pay and Google Pay at checkout');
  if (payments) {
    const pull = openPull(store, payments, { title: 'Apple Pay and Google Pay at checkout' });
    moveCheck(store, pull, 'build', 'completed', 'success');
    moveCheck(store, pull, 'test', 'completed', 'success');
    askForChanges(store, pull, userByEmail(store, reviewerEmail)?.id ?? null, 'Maya', 'Keep the card form first on desktop');
  }
}
