// One select of "<agent> on <machine>" for screens that start a session with the remembered pick;
// a choice is remembered for the next screen too.
import type { HomeAgent } from '../../../core/prefs/local-choices.ts';
import { setHomeAgent } from '../../../core/prefs/local-choices.ts';
import type { PickMachine } from '../rules/pickers.ts';

export function AgentPickSelect({ machines, pick, onPick, className = 'inp' }: { machines: readonly PickMachine[]; pick: { machine: PickMachine; agentId: string } | null; onPick: (next: HomeAgent) => void; className?: string }) {
  const pairs = machines.flatMap((m) => m.agents.map((a) => ({ value: `${m.id}|${a.id}`, label: `${a.name ?? a.id} on ${m.name}${m.online ? '' : ' (offline)'}`, machineId: m.id, agentId: a.id })));
  if (pairs.length === 0) return null;
  return (
    <select
      className={className}
      aria-label="Agent"
      value={pick ? `${pick.machine.id}|${pick.agentId}` : ''}
      onChange={(e) => {
        const p = pairs.find((x) => x.value === e.target.value);
        if (!p) return;
        const next = { machineId: p.machineId, agentId: p.agentId };
        setHomeAgent(next);
        onPick(next);
      }}
    >
      {pairs.map((p) => (
        <option key={p.value} value={p.value}>
          {p.label}
        </option>
      ))}
    </select>
  );
}
