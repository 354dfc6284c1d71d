// What a screen shows when it cannot be drawn: its code did not arrive (the server went away, or a
// newer build renamed its files) or it failed while drawing. The rail and the rest of the frame stay.
import type { ReactNode } from 'react';
import { ErrorBoundary } from '../ui/ErrorBoundary.tsx';
import { FrameState } from './PlaceView.tsx';

export const screenFailureTexts = {
  notLoaded: 'Could not load this.',
  failed: 'Something went wrong.',
  retry: 'Try again',
} as const;

// Browsers word a module that could not be fetched differently; Vite adds its own for styles.
const LOAD_FAILURE = /dynamically imported module|Importing a module script failed|error loading dynamically imported module|Unable to preload CSS|Failed to fetch/i;

/** Whether the error says that code could not be fetched, rather than that it failed. */
export function isLoadFailure(error: unknown): boolean {
  if (error instanceof ScreenLoadError) return true;
  return error instanceof Error && LOAD_FAILURE.test(error.message);
}

/** A screen's code that did not arrive. */
export class ScreenLoadError extends Error {
  constructor(cause: unknown) {
    super(cause instanceof Error ? cause.message : String(cause), { cause });
    this.name = 'ScreenLoadError';
  }
}

export function ScreenFailure({ error, onRetry }: { error: unknown; onRetry: () => void }) {
  return (
    <FrameState title={isLoadFailure(error) ? screenFailureTexts.notLoaded : screenFailureTexts.failed} tone="fail">
      <button type="button" className="btn sm" onClick={onRetry}>
        {screenFailureTexts.retry}
      </button>
    </FrameState>
  );
}

/** The boundary around a screen; another address draws it afresh. */
export function ScreenBoundary({ resetKey, children }: { resetKey?: unknown; children: ReactNode }) {
  return (
    <ErrorBoundary resetKey={resetKey} fallback={({ error, retry }) => <ScreenFailure error={error} onRetry={retry} />}>
      {children}
    </ErrorBoundary>
  );
}
