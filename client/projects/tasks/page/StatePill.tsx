// A task's state as a pill, with its icon and tint.
import { Circle, CircleCheck, CircleHelp, Clock, LoaderCircle, Minus, X } from 'lucide-react';
import { STATE_INFO, type StateIcon } from '../model/states.ts';
import type { TaskState } from '../model/task.ts';

const ICONS: Record<StateIcon, typeof Circle> = { clock: Clock, circle: Circle, load: LoaderCircle, help: CircleHelp, okc: CircleCheck, x: X, minus: Minus };

export function StatePill({ state, small = false }: { state: TaskState; small?: boolean }) {
  const info = STATE_INFO[state];
  const Icon = ICONS[info.icon];
  return (
    <span className={`pill ${small ? info.smallTone : info.tone}${small ? ' sm' : ''} task-state ${info.tint ?? ''}`}>
      <Icon size={12} aria-hidden />
      {small ? info.short : info.word}
    </span>
  );
}
