// Pick the agent you work with: one choice per agent on each of the reader's machines.
import { useState } from 'react';
import { AddAgentDialog, AgentCommandDialog } from '../../../agents/machines/views/AgentDialogs.tsx';
import { agentLead, agentLine, agentNote } from '../rules/agent-step.ts';
import { pickedAgent, shownMachine, type RunMachine } from '../rules/pick.ts';
import type { StepProps } from './guide-context.ts';
import { Actions, SideNotes, StepHead } from './StepHead.tsx';

const NOTES: [string, string][] = [
  ['Your agent, your sign-in', 'Dovrel Dore never holds an agent’s keys. It starts the agent on your machine.'],
  ['The team sees outcomes', 'Your sessions are private. Tasks, reports and decisions are shared.'],
];

export function AgentStep({ mine, machinesError, reloadMachines, pick, setPick, go, next }: StepProps) {
  const own = (mine ?? []) as unknown as RunMachine[];
  const shown = shownMachine(own, pick);
  const current = pickedAgent(shown, pick);
  const firstChoice = (() => {
    if (current && shown) return `${shown.id}|${current.id}`;
    const m = own.find((x) => x.online && x.agents.length > 0) ?? own.find((x) => x.agents.length > 0);
    return m ? `${m.id}|${m.agents[0].id}` : null;
  })();
  const [chosen, setChosen] = useState<string | null>(null);
  const value = chosen ?? firstChoice;
  const [dialog, setDialog] = useState<'add' | 'command' | null>(null);
  const several = own.length > 1;

  const [machineId, agentId] = value ? value.split('|') : [null, null];
  const chosenMachine = own.find((m) => m.id === machineId) ?? null;
  const chosenAgent = chosenMachine?.agents.find((a) => a.id === agentId) ?? null;

  return (
    <section className="fr-step-body">
      <StepHead n={3} title="Pick the agent you work with" lead={mine === null ? undefined : agentLead(own, shown)} />
      {mine === null && <p className="fr-state">{machinesError ?? 'Looking for your machines'}</p>}
      <div className="fr-choices" role="radiogroup" aria-label="Agents">
        {own.flatMap((m) =>
          m.agents.map((a) => {
            const v = `${m.id}|${a.id}`;
            const isDefault = current?.id === a.id && shown?.id === m.id;
            return (
              <label key={v} className={`fr-choice${value === v ? ' on' : ''}${m.online ? '' : ' off'}`}>
                <input type="radio" name="fr-agent" value={v} checked={value === v} onChange={() => setChosen(v)} />
                <span className="fr-choice-text">
                  <strong>{a.name}</strong>
                  <span className="hint">{agentLine(a, m, several)}</span>
                </span>
                {isDefault && <span className="pill acc sm">your default</span>}
              </label>
            );
          }),
        )}
        {shown ? (
          <button type="button" className="fr-choice fr-choice-more" onClick={() => setDialog('add')}>
            <span className="fr-choice-text">
              <strong>Another agent</strong>
              <span className="hint">Any agent that speaks the Agent Client Protocol, by the command that starts it</span>
            </span>
          </button>
        ) : (
          mine !== null && (
            <button type="button" className="fr-choice fr-choice-more" onClick={() => go('machine')}>
              <span className="fr-choice-text">
                <strong>Connect a machine first</strong>
                <span className="hint">Its agents show here</span>
              </span>
            </button>
          )
        )}
      </div>
      {chosenMachine && <p className="hint">{agentNote(chosenMachine.name)}</p>}
      <SideNotes notes={NOTES} />
      <Actions>
        <button type="button" className="btn" onClick={next}>
          Do it later
        </button>
        <button
          type="button"
          className="btn pri"
          disabled={!chosenMachine || !chosenAgent}
          onClick={() => {
            if (!chosenMachine || !chosenAgent) return;
            setPick({ machineId: chosenMachine.id, agentId: chosenAgent.id });
            next();
          }}
        >
          {chosenAgent ? `Use ${chosenAgent.name}` : 'Use the agent'}
        </button>
      </Actions>
      {dialog === 'add' && mine && (
        <AddAgentDialog mine={mine} team={[]} onClose={() => setDialog(null)} onByCommand={() => setDialog('command')} onChanged={reloadMachines} />
      )}
      {dialog === 'command' && mine && (
        <AgentCommandDialog
          mine={mine}
          onClose={() => setDialog(null)}
          onDone={() => {
            setDialog(null);
            reloadMachines();
          }}
        />
      )}
    </section>
  );
}
