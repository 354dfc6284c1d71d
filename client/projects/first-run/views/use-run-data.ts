// What the first run reads beside the machine list: the workspace's members and, for the card, its
// open invites. Both are re-read when people change.
import { useCallback, useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { useSignal } from '../../../core/prefs/use-signal.ts';

export interface RunMember {
  user: { id: string; display_name: string; email: string };
  role: string;
}

function useList<T>(read: (() => Promise<unknown>) | null, key: string): T[] | null {
  const [list, setList] = useState<{ key: string; items: T[] } | null>(null);
  const [round, setRound] = useState(0);
  useEffect(() => {
    if (!read) return;
    let live = true;
    read().then(
      (answer) => live && setList({ key, items: Array.isArray(answer) ? (answer as T[]) : [] }),
      // A failed read leaves what was read before; the steps go on from the machine list.
      () => live && setList((old) => old ?? { key, items: [] }),
    );
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, round, read === null]);
  useSignal('people-changed', useCallback(() => setRound((r) => r + 1), []));
  return list && list.key === key ? list.items : null;
}

export function useMembers(workspaceId: string | null): RunMember[] | null {
  return useList<RunMember>(workspaceId ? () => api.members(workspaceId) : null, `members:${workspaceId}`);
}

/** The open invites' addresses; only admins read them. */
export function useInvitedAddresses(workspaceId: string | null): string[] | null {
  const list = useList<{ email?: unknown }>(workspaceId ? () => api.invites(workspaceId) : null, `invites:${workspaceId}`);
  return list ? list.map((i) => (typeof i.email === 'string' ? i.email : '')).filter(Boolean) : null;
}
