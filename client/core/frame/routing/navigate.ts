// Moving between addresses without a reload; every listener re-reads the location on "popstate".
import { useEffect, useState } from 'react';

export function navigate(address: string, options: { replace?: boolean } = {}): void {
  const here = location.pathname + location.search;
  if (address === here) return;
  if (options.replace) history.replaceState(null, '', address);
  else history.pushState(null, '', address);
  window.dispatchEvent(new PopStateEvent('popstate'));
}

export function useLocation(): { path: string; search: string } {
  const read = () => ({ path: location.pathname, search: location.search });
  const [where, setWhere] = useState(read);
  useEffect(() => {
    const update = () => setWhere((old) => {
      const now = read();
      return now.path === old.path && now.search === old.search ? old : now;
    });
    window.addEventListener('popstate', update);
    return () => window.removeEventListener('popstate', update);
  }, []);
  return where;
}

/** An anchor with its real address; a plain main-button click moves in the app, anything else is the browser's. */
export function onInAppClick(event: React.MouseEvent<HTMLAnchorElement>, address: string): void {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey) return;
  event.preventDefault();
  navigate(address);
}
