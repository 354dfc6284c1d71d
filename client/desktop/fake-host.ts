// A stand-in for the desktop program's bridge in jsdom: records every call and answers from a table.
import { HOST_GLOBAL } from './host-bridge.ts';

export interface FakeHost {
  calls: { command: string; args: Record<string, unknown> | undefined }[];
  /** Handlers the page registered with `listen`, by event name. */
  listeners: Map<string, Set<() => void>>;
  emit(event: string): void;
  remove(): void;
}

type Answer = unknown | ((args: Record<string, unknown> | undefined) => unknown);

export function installFakeHost(answers: Record<string, Answer> = {}, userAgent = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15'): FakeHost {
  const calls: FakeHost['calls'] = [];
  const listeners = new Map<string, Set<() => void>>();
  const host = {
    invoke(command: string, args?: Record<string, unknown>) {
      calls.push({ command, args });
      const answer = answers[command];
      if (answer instanceof Error) return Promise.reject(answer);
      return Promise.resolve(typeof answer === 'function' ? (answer as (a: unknown) => unknown)(args) : answer ?? null);
    },
    listen(event: string, handler: () => void) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(handler);
      return Promise.resolve(() => listeners.get(event)?.delete(handler));
    },
  };
  Object.defineProperty(window, HOST_GLOBAL, { value: host, configurable: true });
  Object.defineProperty(window.navigator, 'userAgent', { value: userAgent, configurable: true });
  return {
    calls,
    listeners,
    emit: (event) => listeners.get(event)?.forEach((h) => h()),
    remove: () => {
      delete (window as unknown as Record<string, unknown>)[HOST_GLOBAL];
    },
  };
}
