// The agent-work screens, registered with the frame.
import { registerPlace } from '../core/frame/place-registry.ts';
import { AgentKeysPage } from './machines/views/AgentKeysPage.tsx';
import { MachinesPage } from './machines/views/MachinesPage.tsx';
import { SessionsTab } from './sessions/views/SessionsTab.tsx';

registerPlace('tab:sessions', SessionsTab);
registerPlace('settings:machines', MachinesPage);
registerPlace('settings:agent-keys', AgentKeysPage);
