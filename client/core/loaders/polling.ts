// Fixed polling for the few things that have no events.

export const pollIntervals = {
  /** The user's machines (also merges agent names). */
  machines: 10_000,
  teamMachines: 10_000,
  /** Sessions on each machine, on the machines page. */
  machineSessions: 10_000,
  machineActivity: 60_000,
  githubHook: 30_000,
  /** In the set-up dialog, after `setUpGithubHook` answered, until the hook is "receiving". */
  githubHookSetUp: 3_000,
  githubHookDetails: 30_000,
  serviceHooks: 30_000,
  /** `me`, while the user has no workspace (to notice an accepted invite). */
  meWithoutWorkspace: 10_000,
  browsersConnected: 15_000,
} as const;

/**
 * Calls `call` at once and then every `interval` ms until stopped. Failures are ignored (the last good
 * answer stays with the caller); a tick while a call is still out is skipped, and answers after stop dropped.
 */
export function startPoll<T>(call: () => Promise<T>, interval: number, onAnswer: (answer: T) => void): () => void {
  let stopped = false;
  let busy = false;
  const run = () => {
    if (stopped || busy) return;
    busy = true;
    let answer: Promise<T>;
    try {
      answer = call();
    } catch (error) {
      answer = Promise.reject(error);
    }
    answer.then(
      (value) => {
        busy = false;
        if (!stopped) onAnswer(value);
      },
      () => {
        busy = false;
      },
    );
  };
  run();
  const timer = setInterval(run, interval);
  return () => {
    stopped = true;
    clearInterval(timer);
  };
}
