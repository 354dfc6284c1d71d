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
import { prefs } from './core/prefs/preferences';
import { osLabel, shellFlag } from './desktop/window-controls';

// The OS tag and the look go on the page root before the first drawing.
document.documentElement.dataset.os = osLabel;
if (shellFlag) document.documentElement.dataset.shell = '';
applyLook();

// With a stored token the frame is wanted as soon as `me` answers: fetch its code beside that call.
// (A failure here is shown, with a way to try again, when the frame is drawn.)
if (prefs.token() && location.pathname !== PHONE_APPROVE_PATH) loadFrameCode().catch(() => undefined);

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
