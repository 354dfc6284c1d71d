import { useSyncExternalStore } from 'react';
import { CircleAlert, CircleCheck, X } from 'lucide-react';
import { currentNotice, dismissNotice, runNoticeAction, subscribeNotice } from './notice';

export function NoticeHost() {
  const shown = useSyncExternalStore(subscribeNotice, currentNotice, currentNotice);
  if (!shown) return null;
  const Icon = shown.tone === 'red' ? CircleAlert : CircleCheck;
  return (
    <div className={`notice ${shown.tone}`} role={shown.tone === 'red' ? 'alert' : 'status'} key={shown.id}>
      <Icon className="notice-icon" size={16} aria-hidden />
      <div className="notice-text">
        <div className="notice-title">{shown.title}</div>
        {shown.detail && <div className="notice-detail">{shown.detail}</div>}
      </div>
      {shown.action && (
        <button type="button" className="btn sm" onClick={() => runNoticeAction(shown.id)}>
          {shown.action.label}
        </button>
      )}
      <button type="button" className="icon-btn" aria-label="Dismiss" onClick={() => dismissNotice(shown.id)}>
        <X size={14} aria-hidden />
      </button>
    </div>
  );
}
