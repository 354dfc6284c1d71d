// The collaboration screens, registered with the frame. Each loads its code when first shown.
import { lazyFullScreen } from '../core/frame/lazy-place.tsx';
import { registerFullScreen } from '../core/frame/place-registry.ts';

registerFullScreen('workspace-setup', lazyFullScreen(() => import('./first-run/views/WorkspaceSetup.tsx').then((m) => m.WorkspaceSetup)));
registerFullScreen('first-run', lazyFullScreen(() => import('./first-run/views/FirstRun.tsx').then((m) => m.FirstRun)));
