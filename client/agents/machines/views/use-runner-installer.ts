// How the server says to get the runner: its download command, else a line that builds it from a
// checkout of this source. Read once per view that hands out a join line.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';

export interface RunnerInstaller {
  command: string | null;
  build: string;
}

/** This repository's runner, built in a checkout of the source when the server does not say where one is. */
export const BUILD_FROM_SOURCE = 'npm ci';

export function readInstaller(answer: unknown): RunnerInstaller {
  const a = (answer ?? {}) as { command?: unknown; build?: unknown };
  return {
    command: typeof a.command === 'string' && a.command ? a.command : null,
    // A server without a runner to download may say how to build one from its own checkout.
    build: typeof a.build === 'string' && a.build ? a.build : BUILD_FROM_SOURCE,
  };
}

/** Null until the server answers; a failed read gives the build line alone. */
export function useRunnerInstaller(): RunnerInstaller | null {
  const [installer, setInstaller] = useState<RunnerInstaller | null>(null);
  useEffect(() => {
    let live = true;
    api.runnerInstaller().then(
      (a) => live && setInstaller(readInstaller(a)),
      () => live && setInstaller(readInstaller(null)),
    );
    return () => {
      live = false;
    };
  }, []);
  return installer;
}
