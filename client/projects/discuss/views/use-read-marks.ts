// Keeps the server's read marks in step with what is on screen, then tells the project's other views.
import { useEffect, useRef, useState } from 'react';
import { signal } from '../../../core/prefs/signals.ts';
import { ReadKeeper, readKey } from '../model/read-state.ts';

function useVisible(): boolean {
  const [visible, setVisible] = useState(() => typeof document === 'undefined' || document.visibilityState !== 'hidden');
  useEffect(() => {
    const changed = () => setVisible(document.visibilityState !== 'hidden');
    document.addEventListener('visibilitychange', changed);
    return () => document.removeEventListener('visibilitychange', changed);
  }, []);
  return visible;
}

export function useReadMarks(projectId: string, shown: boolean, lastSeq: number | null | undefined, read: () => Promise<unknown>, scope: string): void {
  const visible = useVisible();
  const keeper = useRef<{ scope: string; keeper: ReadKeeper } | null>(null);
  if (!keeper.current || keeper.current.scope !== scope) keeper.current = { scope, keeper: new ReadKeeper() };
  const key = readKey(shown, visible, lastSeq);
  const readRef = useRef(read);
  readRef.current = read;
  useEffect(() => {
    if (!keeper.current?.keeper.next(key)) return;
    readRef.current().then(
      () => signal('discuss-read', projectId),
      () => undefined,
    );
  }, [key, projectId, scope]);
}
