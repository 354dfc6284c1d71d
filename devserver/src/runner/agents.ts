// The agents this simulated runner offers: the well-known ones it "finds", and those added by command.
export interface Choice {
  value: string;
  name: string;
  description?: string;
}

export interface OfferedAgent {
  id: string;
  name: string;
  version: string | null;
  added: boolean;
  command?: string;
  model: string | null;
  models: Choice[];
  effort: string | null;
  efforts: Choice[];
  commands: { name: string; description: string }[];
  sign_in: string[];
}

const COMMON_COMMANDS = [
  { name: 'compact', description: 'Shorten the conversation, keeping what matters' },
  { name: 'review', description: 'Review the changes on this branch' },
  { name: 'init', description: 'Write down how this repository is laid out' },
];

const LEVELS: Choice[] = [
  { value: 'low', name: 'Low', description: 'Answers fast' },
  { value: 'medium', name: 'Medium (default)', description: 'Thinks a while on hard steps' },
  { value: 'high', name: 'High', description: 'Thinks longest' },
];

function known(id: string, name: string, version: string, models: Choice[], efforts: Choice[] = []): OfferedAgent {
  return {
    id,
    name,
    version,
    added: false,
    model: models[0]?.value ?? null,
    models,
    effort: efforts.length ? 'medium' : null,
    efforts,
    commands: COMMON_COMMANDS,
    sign_in: [],
  };
}

export const KNOWN_AGENTS: OfferedAgent[] = [
  known('claude-code', 'Claude Code', '2.1.4', [
    { value: 'default', name: 'Default (recommended)', description: 'The best model for everyday work' },
    { value: 'large', name: 'Large', description: 'For the hardest changes' },
    { value: 'small', name: 'Small', description: 'Quick and light' },
  ]),
  known(
    'codex',
    'Codex',
    '0.58.0',
    [
      { value: 'standard', name: 'Standard (default)', description: 'Balanced' },
      { value: 'mini', name: 'Mini', description: 'Faster, cheaper' },
    ],
    LEVELS,
  ),
  known('gemini', 'Gemini CLI', '0.16.0', [
    { value: 'pro', name: 'Pro (default)', description: 'Deeper reasoning' },
    { value: 'flash', name: 'Flash', description: 'Fast answers' },
  ]),
  known('opencode', 'OpenCode', '1.0.9', [{ value: 'default', name: 'Default', description: 'What OpenCode is set to use' }]),
  known('kiro', 'Kiro', '0.6.2', [{ value: 'auto', name: 'Auto (default)', description: 'Picks a model per task' }]),
];

/** Agents added by command, as kept in the state folder. */
export interface AddedAgent {
  id: string;
  name: string;
  command: string;
  version: string | null;
}

export function addedOffer(agent: AddedAgent): OfferedAgent {
  return {
    id: agent.id,
    name: agent.name,
    version: agent.version,
    added: true,
    command: agent.command,
    model: null,
    models: [],
    effort: null,
    efforts: [],
    commands: [],
    sign_in: [],
  };
}

const MODES: Choice[] = [
  { value: 'ask', name: 'Ask before edits', description: 'Asks before it changes a file' },
  { value: 'accept_edits', name: 'Accept edits', description: 'Changes files without asking' },
];

/** The settings an agent offers inside a session, with the choices the session made. */
export function sessionOptions(agent: OfferedAgent, chosen: { model: string | null; effort: string | null; mode: string }): Record<string, unknown>[] {
  const options: Record<string, unknown>[] = [];
  if (agent.models.length) {
    options.push({
      id: 'model',
      name: 'Model',
      description: `The model ${agent.name} uses`,
      category: 'model',
      current: chosen.model ?? agent.model,
      choices: agent.models.map((c) => ({ value: c.value, name: c.name, description: c.description ?? '' })),
    });
  }
  if (agent.efforts.length) {
    options.push({
      id: 'effort',
      name: 'Thinking',
      description: 'How long it thinks before it answers',
      category: 'thought_level',
      current: chosen.effort ?? agent.effort,
      choices: agent.efforts.map((c) => ({ value: c.value, name: c.name, description: c.description ?? '' })),
    });
  }
  options.push({
    id: 'mode',
    name: 'Mode',
    description: 'When it asks you first',
    category: 'mode',
    current: chosen.mode,
    choices: MODES.map((c) => ({ value: c.value, name: c.name, description: c.description ?? '' })),
  });
  return options;
}
