// What every new session of a project is told before its first message: the goal, the
// instructions, the accepted memory lines and the decisions, in that order.
import type { StoreCore } from './core.ts';
import { projectById } from './projects.ts';
import { decisionsOf } from './record-decisions.ts';
import { instructionsOf } from './record-instructions.ts';
import { acceptedMemory } from './record-memory.ts';

export function agentContextText(core: StoreCore, projectId: string): string {
  const project = projectById(core, projectId);
  if (!project) return '';
  const parts: string[] = [`# ${project.name}`];
  parts.push('## The goal', project.goal.trim() || 'No goal yet.');
  const instructions = instructionsOf(core, projectId).text.trim();
  parts.push('## Instructions', instructions || 'None yet.');
  const memory = acceptedMemory(core, projectId);
  parts.push('## Memory', memory.length ? memory.map((m) => `- ${m.text.replace(/\s+/g, ' ')}`).join('\n') : 'Nothing kept yet.');
  const decisions = decisionsOf(core, projectId);
  parts.push(
    '## Decisions',
    decisions.length ? decisions.map((d) => `- ${d.created_at.slice(0, 10)}: ${d.text.replace(/\s+/g, ' ')}`).join('\n') : 'None yet.',
  );
  return parts.join('\n\n');
}
