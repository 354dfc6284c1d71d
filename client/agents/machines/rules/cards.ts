// The Machines page: counts, machine cards and their texts.
import { counted } from '../../../core/format/index.ts';
import type { Machine } from './types.ts';

/** Counts in the header: online machines, slots (at least 1 each) and runs in use. */
export function machineCounts(machines: readonly Machine[]): { online: string; slots: string; inUse: string } {
  const online = machines.filter((m) => m.online).length;
  const slots = machines.reduce((sum, m) => sum + Math.max(1, m.slots || 0), 0);
  const busy = machines.reduce((sum, m) => sum + Math.max(0, m.busy || 0), 0);
  return { online: `${online} online`, slots: `${slots} slots`, inUse: `${busy} in use` };
}

export const SHARED_RUNS_NOTE = 'Runs share a machine; one account per run is not built.';

/** My machines first, then the team machines that are not mine. */
export function machinesPageList(mine: readonly Machine[], team: readonly Machine[]): Machine[] {
  const ids = new Set(mine.map((m) => m.id));
  return [...mine, ...team.filter((m) => !ids.has(m.id))];
}

/** "Online", "Offline <N> min" (at least 1), "Offline <N> h", "Offline <N> day(s)", or "Not connected yet". */
export function machineStatus(machine: Pick<Machine, 'online' | 'last_seen_at'>, now: number): string {
  if (machine.online) return 'Online';
  if (!machine.last_seen_at) return 'Not connected yet';
  const minutes = Math.max(1, Math.floor((now - Date.parse(machine.last_seen_at)) / 60000));
  if (minutes < 60) return `Offline ${minutes} min`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `Offline ${hours} h`;
  return `Offline ${counted(Math.floor(hours / 24), 'day')}`;
}

/** A single label from the system when the machine has none: mac, windows or linux. */
export function systemLabel(os: string | null | undefined): string | null {
  const text = (os ?? '').toLowerCase();
  if (/mac|darwin/.test(text)) return 'mac';
  if (/windows/.test(text)) return 'windows';
  if (/linux|ubuntu|debian|fedora|\barch\b/.test(text)) return 'linux';
  return null;
}

export function machineLabels(machine: Pick<Machine, 'labels' | 'os'>): string[] {
  if (machine.labels.length > 0) return machine.labels;
  const derived = systemLabel(machine.os);
  return derived ? [derived] : [];
}

export const LABEL_PALETTE_SIZE = 8;

/** A label's colour index: 31-hash of its characters, unsigned 32-bit, modulo the palette. */
export function labelColour(label: string): number {
  let hash = 0;
  for (let i = 0; i < label.length; i++) hash = (Math.imul(hash, 31) + label.charCodeAt(i)) >>> 0;
  return hash % LABEL_PALETTE_SIZE;
}

export function systemLine(machine: Pick<Machine, 'os' | 'arch' | 'last_seen_at' | 'online'>): string {
  if (!machine.online && !machine.last_seen_at && !machine.os) return 'Not connected yet';
  return [machine.os, machine.arch].filter((p) => p).join(' \u00b7 ') || 'Not connected yet';
}

export function foldersText(shares: readonly string[]): { text: string; tip: string } {
  const text = shares.length === 0 ? 'No shared folders' : shares.length === 1 ? '1 shared folder' : `${shares.length} shared folders`;
  return { text, tip: shares.length > 0 ? shares.join('\n') : 'Share one on the machine: dovrel machine share <folder>' };
}

export interface SlotsInUse {
  busy: number;
  of: string;
  /** Up to 8 pips: runs waiting on someone are drawn apart from working ones. */
  pips: ('working' | 'waiting' | 'free')[];
}

/** "Slots in use": N is the largest of slots, busy and 1. */
export function slotsInUse(machine: Pick<Machine, 'slots' | 'busy'>, waitingRuns = 0): SlotsInUse {
  const busy = Math.max(0, machine.busy || 0);
  const total = Math.max(machine.slots || 0, busy, 1);
  const waiting = Math.min(waitingRuns, busy);
  const pips: SlotsInUse['pips'] = [];
  for (let i = 0; i < Math.min(total, 8); i++) pips.push(i < busy - waiting ? 'working' : i < busy ? 'waiting' : 'free');
  return { busy, of: `of ${total}`, pips };
}

const weekdayTime = new Intl.DateTimeFormat('en-US', { weekday: 'short', hour: 'numeric', minute: '2-digit' });
const dateTime = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });

/** The foot of an offline card. */
export function lastSeenText(lastSeenAt: string | null, now: number): string {
  if (!lastSeenAt) return 'Waiting for its runner to connect';
  const at = Date.parse(lastSeenAt);
  return `Last seen ${now - at < 7 * 86_400_000 ? weekdayTime.format(at) : dateTime.format(at)}`;
}

export interface LiveRun {
  id: string;
  title: string;
  state: string;
  owner: { id: string; display_name: string };
}

/** The foot of an online card: its first live run (not waiting first) and what goes with it. */
export function runFoot(runs: readonly LiveRun[], meId: string | null): { run: LiveRun; detail: string | null; count: string | null } | null {
  if (runs.length === 0) return null;
  const run = runs.find((r) => r.state !== 'waiting_on_you') ?? runs[0];
  let detail: string | null = null;
  if (run.state === 'waiting_on_you') detail = `waits on ${run.owner.id === meId ? 'you' : run.owner.display_name.split(/\s/)[0]}`;
  else {
    const second = runs.find((r) => r !== run);
    if (second) detail = second.title;
  }
  return { run, detail, count: runs.length > 1 ? `${runs.length} runs` : null };
}

/** What the foot says of the machine itself. */
export function machineKindText(machine: Pick<Machine, 'workspace_id' | 'id'>, startsHere: boolean, nothingRunning: boolean): string {
  if (machine.workspace_id) return 'bots allowed';
  return nothingRunning && startsHere ? 'personal \u00b7 new sessions start here' : 'personal';
}

/** The machine new sessions start on: the stored one, or with none stored my first machine. */
export function startsHere(machineId: string, storedId: string | null, mine: readonly Machine[]): boolean {
  return storedId ? storedId === machineId : mine[0]?.id === machineId;
}

/** Slots a team machine may be given: 1 to the larger of 8 and its current slots. */
export function maxSlots(current: number): number {
  return Math.max(8, current || 0);
}

export function busyNote(busy: number): string {
  if (busy <= 0) return '';
  return busy === 1 ? ' 1 is busy now.' : ` ${busy} are busy now.`;
}

/** Texts of the team-machine removal dialog. */
export function removeTeamMachineTexts(busy: number, bots: readonly string[]): string[] {
  const lines: string[] = [];
  if (busy > 0) lines.push(busy === 1 ? '1 run stops now' : `${busy} runs stop now`, busy === 1 ? 'Its conversation is kept.' : 'Their conversations are kept.');
  if (bots.length > 0) {
    lines.push(bots.length === 1 ? '1 bot runs here' : `${bots.length} bots run here`);
    const names = bots.length <= 1 ? bots.join('') : `${bots.slice(0, -1).join(', ')} and ${bots[bots.length - 1]}`;
    lines.push(
      bots.length === 1
        ? `${names} stops starting until it is pointed at another machine.`
        : `${names} stop starting until they are pointed at another machine.`,
    );
  }
  return lines;
}

/** Words typed into the labels box: split on commas and white space, duplicates dropped. */
export function addLabels(labels: readonly string[], typed: string): string[] {
  const out = [...labels];
  for (const word of typed.split(/[\s,]+/)) {
    if (word !== '' && !out.includes(word)) out.push(word);
  }
  return out;
}

export function validMachineName(name: string): boolean {
  const trimmed = name.trim();
  return trimmed !== '' && trimmed.length <= 80;
}
