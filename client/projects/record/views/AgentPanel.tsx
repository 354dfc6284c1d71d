// What a new session reads before the first message, in order; read again whenever memory,
// decisions or instructions change.
import type { Project, Workspace } from '../../../core/api/types.ts';
import { routes } from '../../../core/routes/builders.ts';
import { aboutWords, count, groupMemory, instructionsPreview, wordCount } from '../model/context-rules.ts';
import { useAgentContext, useDecisions, useInstructions, useMemory } from './use-record.ts';

export function AgentPanel({ workspace, project }: { workspace: Workspace; project: Project }) {
  const context = useAgentContext(project.id);
  const instructions = useInstructions(project.id);
  const memory = useMemory(project.id);
  const decisions = useDecisions(project.id);
  const text = instructions.data?.text ?? '';
  const words = wordCount(text);
  const preview = instructionsPreview(text);
  const kept = memory.data ? groupMemory(memory.data, new Set(), '').forEveryone.length : null;
  return (
    <section className="rec-panel" aria-label="What an agent reads">
      <h2>What an agent reads</h2>
      <p className="rec-quiet">What a new session in {project.name} is given before your first message, in this order.</p>
      <ol className="rec-steps">
        <li>
          <h3>The goal</h3>
          {project.goal.trim() ? (
            <p>{project.goal}</p>
          ) : (
            <p className="rec-quiet">
              No goal yet. Set one in <a href={routes.general(workspace.slug, project.key)}>Settings, General</a>.
            </p>
          )}
        </li>
        <li>
          <h3>
            Instructions <span className="rec-quiet">{words > 0 ? count(words, 'word', 'words') : 'none yet'}</span>
          </h3>
          {words > 0 ? (
            <div className="rec-preview">
              {preview.lines.map((l, i) => (
                <div key={i} className={l.heading ? 'h' : undefined}>
                  {l.text}
                </div>
              ))}
              {preview.more && <div>…</div>}
            </div>
          ) : (
            <p className="rec-quiet">Nothing yet. Every agent would read them first, before memory and decisions.</p>
          )}
        </li>
        <li>
          <h3>
            Memory <span className="rec-quiet">{kept === null ? '' : `${count(kept, 'line', 'lines')} kept`}</span>
          </h3>
          <p className="rec-quiet">The lines kept for everyone. Waiting lines are not read until a person accepts them.</p>
        </li>
        <li>
          <h3>
            Decisions <span className="rec-quiet">{decisions.data ? `${decisions.data.length}, newest first` : ''}</span>
          </h3>
          <p className="rec-quiet">Each as one line with its date. The full text stays in History.</p>
        </li>
      </ol>
      {context.data && <p className="rec-total">{aboutWords(context.data.words)}</p>}
    </section>
  );
}
