// Shows notices through the page's standard Notification API: the desktop program turns these into
// desktop notifications, a browser shows its own. The tag is the notice's key, so a notice shown
// twice (two windows) replaces itself.
import type { Notice } from './build.ts';

export const noticesAllowed = (): boolean => typeof Notification !== 'undefined' && Notification.permission === 'granted';

/** The reader is looking at the app: the page is shown and has focus. */
export const lookingAtApp = (): boolean => typeof document !== 'undefined' && document.visibilityState === 'visible' && document.hasFocus();

export function showNotices(notices: readonly Notice[], open: (notice: Notice) => void): void {
  for (const notice of notices) {
    const shown = new Notification(notice.title, { body: notice.body, tag: notice.key });
    shown.onclick = () => {
      window.focus();
      open(notice);
      shown.close();
    };
  }
}
