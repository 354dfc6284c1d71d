// The agent-work screens, registered with the frame. Each loads its code when first shown.
import { lazyPlace } from '../core/frame/lazy-place.tsx';
import { registerPlace } from '../core/frame/place-registry.ts';

registerPlace('tab:sessions', lazyPlace(() => import('./sessions/views/SessionsTab.tsx').then((m) => m.SessionsTab)));
registerPlace('settings:machines', lazyPlace(() => import('./machines/views/MachinesPage.tsx').then((m) => m.MachinesPage)));
registerPlace('settings:agent-keys', lazyPlace(() => import('./machines/views/AgentKeysPage.tsx').then((m) => m.AgentKeysPage)));
