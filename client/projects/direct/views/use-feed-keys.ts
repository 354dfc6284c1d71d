// Keys: R and E on the message under the pointer or the picked one; with one picked, Up and Down
// move, Escape goes back to the box; Ctrl or Cmd with "." shows or hides About.
import { useEffect, useRef, type RefObject } from 'react';
import type { DirectMessage } from '../model/messages.ts';
import type { BoxHandle } from './Box.tsx';
import type { FeedHandle } from './Feed.tsx';

const inTextField = (el: EventTarget | null): boolean =>
  el instanceof HTMLElement && (el.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(el.tagName) || !!el.closest('[role="menu"], [role="dialog"], .pop'));

interface Args {
  shown: DirectMessage[];
  readerId: string;
  picked: string | null;
  setPicked: (id: string | null) => void;
  hovered: RefObject<DirectMessage | null>;
  box: RefObject<BoxHandle | null>;
  feed: RefObject<FeedHandle | null>;
  aboutHidden: boolean;
  setAbout: (hidden: boolean) => void;
}

export function useFeedKeys({ shown, readerId, picked, setPicked, hovered, box, feed, aboutHidden, setAbout }: Args): void {
  const pickedRef = useRef(picked);
  pickedRef.current = picked;
  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if ((e.ctrlKey || e.metaKey) && e.key === '.') {
        e.preventDefault();
        setAbout(!aboutHidden);
        return;
      }
      if (e.ctrlKey || e.metaKey || e.altKey || inTextField(e.target)) return;
      const pickedNow = pickedRef.current ? shown.find((m) => m.id === pickedRef.current) : undefined;
      const target = pickedNow ?? hovered.current;
      const k = e.key.toLowerCase();
      if (k === 'r' && target) {
        e.preventDefault();
        setPicked(null);
        box.current?.reply(target);
      } else if (k === 'e' && target && target.author?.id === readerId) {
        e.preventDefault();
        setPicked(null);
        box.current?.edit(target);
      } else if (pickedNow && (e.key === 'ArrowUp' || e.key === 'ArrowDown')) {
        e.preventDefault();
        const at = shown.indexOf(pickedNow) + (e.key === 'ArrowUp' ? -1 : 1);
        if (at >= shown.length) {
          setPicked(null);
          box.current?.focus();
        } else if (at >= 0) {
          setPicked(shown[at].id);
          feed.current?.toMessage(shown[at].id);
        }
      } else if (pickedNow && e.key === 'Escape') {
        e.preventDefault();
        setPicked(null);
        box.current?.focus();
      }
    };
    window.addEventListener('keydown', key);
    return () => window.removeEventListener('keydown', key);
  }, [shown, readerId, aboutHidden, setAbout]);
}
