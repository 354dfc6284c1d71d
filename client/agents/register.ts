// The agent-work screens, registered with the frame. Each loads its code when first shown.
import { lazyFullScreen, lazyPlace } from '../core/frame/lazy-place.tsx';
import type { ComponentType } from 'react';
import { registerFullScreen, registerPlace, type PlaceProps } from '../core/frame/place-registry.ts';

registerPlace('screen:review', lazyPlace(() => import('./review/views/ReviewPage.tsx').then((m) => m.ReviewPage)));
registerPlace('tab:sessions', lazyPlace(() => import('./sessions/views/SessionsTab.tsx').then((m) => m.SessionsTab)));
registerPlace('settings:machines', lazyPlace(() => import('./machines/views/MachinesPage.tsx').then((m) => m.MachinesPage)));
registerPlace('settings:agent-keys', lazyPlace(() => import('./machines/views/AgentKeysPage.tsx').then((m) => m.AgentKeysPage)));

// Reports: the report page the Tasks tab opens, and the handover a task's page shows.
registerPlace('screen:report', lazyPlace(() => import('./reports/views/ReportPage.tsx').then((m) => m.ReportPage)));
registerPlace(
  'screen:handover',
  lazyPlace(() => import('./reports/views/Handover.tsx').then((m) => m.Handover as unknown as ComponentType<PlaceProps>)),
);

// Secrets and environment of a project, and the page that connects a browser.
registerPlace('settings:secrets', lazyPlace(() => import('./environment/views/SecretsPage.tsx').then((m) => m.SecretsPage)));
registerPlace('settings:environment', lazyPlace(() => import('./environment/views/EnvironmentPage.tsx').then((m) => m.EnvironmentPage)));
registerFullScreen('connect', lazyFullScreen(() => import('./browsers/ConnectPage.tsx').then((m) => m.ConnectPage)));
