// The look for views: the choice, the look shown and the setter, re-rendering on every change.
import { useEffect, useState } from 'react';
import { lookState, setLookChoice, subscribeLook, type Look, type ShownLook } from './look-choice.ts';

export { applyLook, shownLook, lookState } from './look-choice.ts';
export type { Look, ShownLook } from './look-choice.ts';

export interface LookHandle {
  choice: Look;
  shown: ShownLook;
  setLook: (choice: Look) => void;
}

export function useLook(): LookHandle {
  const [state, setState] = useState(lookState);
  useEffect(() => subscribeLook(() => setState(lookState())), []);
  return { ...state, setLook: setLookChoice };
}
