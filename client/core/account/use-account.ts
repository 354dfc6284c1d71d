import { useSession } from '../signin';
import type { AccountMe } from './records.ts';

/** The signed-in person as the account pages read them, and the refresh that reloads them. */
export function useAccount(): { me: AccountMe | null; refresh: () => Promise<unknown> } {
  const session = useSession();
  const me = session.me && typeof session.me === 'object' ? (session.me as AccountMe) : null;
  return { me, refresh: session.refresh };
}
