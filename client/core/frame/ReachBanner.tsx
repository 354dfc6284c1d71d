// Says so when the page has lost its server, and that it is back, so old states are not read as current.
import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { CloudOff } from 'lucide-react';
import { serverCutOff, subscribeReach } from '../streams/reach';
import { notice } from '../ui/notice';

/** A dropped connection that comes back within this time is not worth a word. */
export const REACH_GRACE_MS = 2000;

export const reachTexts = {
  title: 'Could not reach the server',
  detail: 'Trying again. What you see may be out of date until it is back.',
  back: 'Connected to the server again',
};

export function ReachBanner() {
  const cutOff = useSyncExternalStore(subscribeReach, serverCutOff, serverCutOff);
  const [shown, setShown] = useState(false);
  const wasShown = useRef(false);

  useEffect(() => {
    if (!cutOff) {
      setShown(false);
      return;
    }
    const timer = setTimeout(() => setShown(true), REACH_GRACE_MS);
    return () => clearTimeout(timer);
  }, [cutOff]);

  useEffect(() => {
    if (wasShown.current && !shown) notice({ title: reachTexts.back });
    wasShown.current = shown;
  }, [shown]);

  if (!shown) return null;
  return (
    <div className="reach-banner" role="alert">
      <CloudOff size={15} aria-hidden className="reach-banner-icon" />
      <span className="reach-banner-title">{reachTexts.title}</span>
      <span className="reach-banner-detail">{reachTexts.detail}</span>
    </div>
  );
}
