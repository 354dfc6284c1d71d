// The machine list every picker reads: loaded on opening and every 10 s. Each load teaches the
// agent name cache; a failed load is reported while the last good list stays.
import { useEffect, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { pollIntervals } from '../../../core/loaders/polling.ts';
import { rememberMachineAgents } from '../../sessions/model/index.ts';
import type { Machine } from '../rules/index.ts';

export interface MachineList {
  machines: Machine[] | null;
  error: string | null;
  reload(): void;
}

export const MACHINES_FAILED = 'Could not load your machines.';
export const TEAM_MACHINES_FAILED = 'Could not load the team machines.';


export function useMachineList(load: (() => Promise<unknown>) | null, failedText: string, key = ''): MachineList {
  const [machines, setMachines] = useState<Machine[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const tick = useRef<() => void>(() => undefined);
  const latest = useRef(load);
  latest.current = load;
  useEffect(() => {
    let live = true;
    let busy = false;
    const run = () => {
      const call = latest.current;
      if (!call || busy) return;
      busy = true;
      call().then(
        (answer) => {
          busy = false;
          if (!live) return;
          const list = (Array.isArray(answer) ? answer : []) as Machine[];
          rememberMachineAgents(list);
          setMachines(list);
          setError(null);
        },
        () => {
          busy = false;
          if (live) setError(failedText);
        },
      );
    };
    tick.current = run;
    run();
    const timer = setInterval(run, pollIntervals.machines);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [failedText, key]);
  return { machines, error, reload: () => tick.current() };
}

export const useMachines = (): MachineList => useMachineList(() => api.machines(), MACHINES_FAILED);
