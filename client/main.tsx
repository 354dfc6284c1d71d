import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '@fontsource-variable/inter';
import '@fontsource-variable/jetbrains-mono';
import './assets/styles/tokens.css';
import './assets/styles/base.css';
import './assets/styles/ui.css';
import './assets/styles/signin.css';
import './assets/styles/frame.css';
import './assets/styles/desktop.css';
import { App, PHONE_APPROVE_PATH } from './core/app/App';
import { loadFrameCode } from './core/app/frame-code';
import { applyLook } from './core/frame/look';
import { startSession } from './core/signin';
import { osLabel, shellFlag } from './desktop/window-controls';

// The OS tag and the look go on the page root before the first drawing.
document.documentElement.dataset.os = osLabel;
if (shellFlag) document.documentElement.dataset.shell = '';
applyLook();

// With a stored token, `me` is asked before anything is drawn, and the frame, wanted as soon as it
// answers, has its code fetched beside it. (A failed fetch is shown, with Try again, when the frame
// is drawn.) The phone approval page signs in on its own.
const session = location.pathname === PHONE_APPROVE_PATH ? undefined : startSession();
if (session?.get().status === 'loading') loadFrameCode().catch(() => undefined);

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App session={session} />
    </StrictMode>,
  );
}
