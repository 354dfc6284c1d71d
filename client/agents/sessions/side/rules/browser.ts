// The Browser tab's head: whose browser, whether its panel is open, and the note under the record.
import { firstName } from '../../../../core/format/index.ts';

/** null while the list is read; else the names of the owner's connected browsers. */
export type ConnectedBrowsers = string[] | null;

export function readConnected(answer: unknown): string[] {
  const list = Array.isArray(answer) ? answer : (answer as { browsers?: unknown } | null)?.browsers;
  if (!Array.isArray(list)) return [];
  return list.flatMap((b) => {
    if (typeof b !== 'object' || b === null) return [];
    const x = b as Record<string, unknown>;
    if (x.connected === false) return [];
    return [typeof x.name === 'string' && x.name ? x.name : 'Your browser'];
  });
}

export interface BrowserHead {
  name: string;
  line: string;
  pill: { label: string; tone: string } | null;
}

export function browserHead(mine: boolean, ownerName: string, connected: ConnectedBrowsers, inUse: boolean): BrowserHead {
  if (!mine) return { name: `${firstName(ownerName)}\u2019s browser`, line: inUse ? 'in use by this session now' : 'not in use now', pill: null };
  if (connected === null) return { name: 'Looking', line: 'looking for it', pill: null };
  if (connected.length === 0) return { name: 'Your browser', line: 'its Dovrel Dore panel is closed', pill: { label: 'Not connected', tone: 'off' } };
  return { name: connected[0], line: 'its Dovrel Dore panel is open', pill: { label: 'Connected', tone: 'ok' } };
}

export function browserNote(mine: boolean, ownerName: string): string {
  const first = firstName(ownerName);
  return `It uses only the tabs ${mine ? 'you allow' : `${first} allows`}. It cannot see ${mine ? 'your' : 'their'} other tabs, and all it does there is listed here.`;
}
