// What the Secrets page's parts share: the tip on what only an admin may do, and a boundary that keeps one
// part whose data came from outside from taking the page down.
import type { ReactNode } from 'react';
import { ErrorBoundary as Boundary } from '../../../core/ui/ErrorBoundary.tsx';

// A part whose data came from outside draws "Could not load this." rather than taking the page down.
export function ErrorBoundary({ children }: { children: ReactNode }) {
  return <Boundary fallback={() => <p className="err">Could not load this.</p>}>{children}</Boundary>;
}

export const PROD_TIP = 'Only a workspace admin changes Prod secrets.';
