// The agent settings: a second fold over the same events, feeding the composer's menus and the
// context meter. A context-usage event clears the share and a share clears the usage, so the
// later of the two wins.
import type { AgentSettings } from './types.ts';
import { isObject, num, readAgentOptions, readCommands, str, type Fields } from './wire.ts';

export function emptySettings(): AgentSettings {
  return { model: null, thinking: null, mode: null, extras: [], commands: [], usage: null, share: null, cost: null };
}

export function applySettingsEvent(settings: AgentSettings, type: string, u: Fields): void {
  switch (type) {
    case 'agent_options': {
      const options = readAgentOptions(u.options);
      settings.model = options.find((o) => o.category === 'model') ?? null;
      settings.thinking = options.find((o) => o.category === 'thought_level') ?? null;
      settings.mode = options.find((o) => o.category === 'mode') ?? null;
      settings.extras = options.filter((o) => o.category !== 'model' && o.category !== 'mode');
      return;
    }
    case 'agent_commands':
      settings.commands = readCommands(u.commands);
      return;
    case 'context_usage': {
      const used = num(u.used);
      const size = num(u.size);
      settings.usage = used === null && size === null ? null : { used: used ?? 0, size: size ?? 0 };
      settings.share = null;
      if (isObject(u.cost)) {
        const amount = num(u.cost.amount);
        if (amount !== null) settings.cost = { amount, currency: str(u.cost.currency, 'USD') };
      }
      return;
    }
    case 'context_share':
      settings.share = num(u.percent);
      settings.usage = null;
      return;
  }
}

/** The name an option's current choice shows by: the choice's name, else the raw value. */
export function currentChoiceName(option: { current: string; choices: { value: string; name: string }[] }): string {
  return option.choices.find((c) => c.value === option.current)?.name || option.current;
}
