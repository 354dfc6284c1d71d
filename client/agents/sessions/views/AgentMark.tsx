// An agent's mark: its tint and the first letter of its name.
import { agentMark, agentName, agentTint } from '../model/index.ts';

export function AgentMark({ id, reported, size = 'md' }: { id: string; reported?: string | null; size?: 'sm' | 'md' }) {
  return (
    <span className={`agent-mark ${agentTint(id)} ${size}`} aria-hidden title={agentName(id, reported)}>
      {agentMark(id, reported)}
    </span>
  );
}
