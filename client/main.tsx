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
import { App } from './core/app/App';
import './agents/register';
import { applyLook } from './core/frame/look';
import { osLabel, shellFlag } from './desktop/window-controls';

// The OS tag and the look go on the page root before the first drawing.
document.documentElement.dataset.os = osLabel;
if (shellFlag) document.documentElement.dataset.shell = '';
applyLook();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
