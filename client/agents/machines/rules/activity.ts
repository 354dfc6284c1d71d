// Runs by hour: one row per machine, 24 cells, and the busiest hour of the span.
import { hourLabel } from '../../../core/format/index.ts';
import type { MachineActivity } from './types.ts';

export interface HourCell {
  kind: 'working' | 'waiting' | 'empty';
  tip: string;
}

export function hourCells(hours: readonly { working: number; waiting: number }[]): HourCell[] {
  const cells: HourCell[] = [];
  for (let hour = 0; hour < 24; hour++) {
    const h = hours[hour] ?? { working: 0, waiting: 0 };
    const working = Math.round(h.working || 0);
    const waiting = Math.round(h.waiting || 0);
    const kind = waiting > working ? 'waiting' : working > 0 ? 'working' : 'empty';
    cells.push({ kind, tip: `${hourLabel(hour)} \u00b7 ${working} min working${waiting > 0 ? `, ${waiting} min waiting` : ''}` });
  }
  return cells;
}

export function runsByHourTitle(span: 'today' | 'week'): string {
  return span === 'today' ? 'Runs by hour, today' : 'Runs by hour, the last 7 days';
}

/** "Busiest hour <hour>, <sum> of <slots> slots", or that nothing ran. */
export function busiestHour(activity: MachineActivity, totalSlots: number, span: 'today' | 'week'): string {
  let best = -1;
  let bestSum = 0;
  for (let hour = 0; hour < 24; hour++) {
    let sum = 0;
    for (const m of activity.machines) sum += m.hours[hour]?.sessions ?? 0;
    if (sum > bestSum) {
      best = hour;
      bestSum = sum;
    }
  }
  if (best < 0) return span === 'today' ? 'Nothing ran today' : 'Nothing ran in the last 7 days';
  return `Busiest hour ${hourLabel(best)}, ${bestSum} of ${totalSlots} slots`;
}

export function runsToday(activity: MachineActivity | null, machineId: string): number {
  return activity?.machines.find((m) => m.machine_id === machineId)?.runs ?? 0;
}
