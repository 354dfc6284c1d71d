// Commands as the terminal shows them: "$ target", the output, and the status line.
import { Virtualizer } from 'virtua';
import type { CommandView } from '../rules/terminal.ts';

export function CommandBlock({ command }: { command: CommandView }) {
  return (
    <div className={`sp-cmd ${command.tone}`}>
      <div className="sp-cmd-target">
        <span className="sp-dollar">$</span> {command.target}
      </div>
      {command.output !== '' && <pre className="sp-cmd-out">{command.output}</pre>}
      <div className="sp-cmd-status">
        {command.tone === 'run' && <span className="spin-dot" aria-hidden />}
        {command.status}
      </div>
    </div>
  );
}

/** Long logs stay fluent: only the commands in view are drawn. */
export function TerminalList({ commands, empty }: { commands: CommandView[]; empty: string }) {
  if (commands.length === 0) return <p className="sp-empty">{empty}</p>;
  return (
    <div className="sp-term" role="log" aria-label="Terminal">
      <Virtualizer>
        {commands.map((c) => (
          <CommandBlock key={c.id} command={c} />
        ))}
      </Virtualizer>
    </div>
  );
}
