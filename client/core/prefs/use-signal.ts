import { useEffect, useRef } from 'react';
import { onSignal, type SignalName } from './signals.ts';

/** Listens for a page-wide signal while the component is mounted; the latest listener is always called. */
export function useSignal(name: SignalName, listener: (detail: string | undefined) => void): void {
  const latest = useRef(listener);
  useEffect(() => {
    latest.current = listener;
  });
  useEffect(() => onSignal(name, (detail) => latest.current(detail)), [name]);
}
