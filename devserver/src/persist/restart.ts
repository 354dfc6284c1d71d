// What a restart means for state that lived in connections rather than in data.
import { machineDisconnected } from '../runner/machine-side.ts';
import type { Store } from '../store/store.ts';

/**
 * After a restart no runner is connected yet: machines a runner serves are offline until theirs says
 * hello again, and their live sessions pause. The demo's stand-ins for teammates' machines, which no
 * runner serves (they have no credential), keep what they show.
 */
export function awaitRunners(store: Store): void {
  for (const machine of [...store.machines.machines.values()]) {
    if (machine.credential_hash !== '' && machine.online) machineDisconnected(store, machine.id);
  }
}
