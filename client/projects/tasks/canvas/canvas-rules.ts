// The canvas's small rules: stored places, arrow-key moves, and what linking or unlinking asks for.
import { canvasPlacesKey, canvasPlacesSuffix } from '../../../core/prefs/keys.ts';
import { isRecord, readLocal, readObject, writeLocal } from '../../../core/prefs/storage.ts';
import type { Link } from './graph-layout.ts';

export interface Place {
  x: number;
  y: number;
}
export type Places = Record<string, Place>;

const placesKey = (userId: string, projectId: string) => canvasPlacesKey(canvasPlacesSuffix(userId, projectId));

/** Stored places by node id; entries that are not two finite numbers are skipped. */
export function readPlaces(userId: string, projectId: string): Places {
  const stored = readObject(readLocal(placesKey(userId, projectId)));
  const places: Places = {};
  if (!stored) return places;
  for (const [id, value] of Object.entries(stored)) {
    if (isRecord(value) && Number.isFinite(value.x) && Number.isFinite(value.y)) places[id] = { x: value.x as number, y: value.y as number };
  }
  return places;
}

/** Stores a node's place, rounded to whole pixels; gives the new set. */
export function storePlace(userId: string, projectId: string, id: string, place: Place): Places {
  const places = { ...readPlaces(userId, projectId), [id]: { x: Math.round(place.x), y: Math.round(place.y) } };
  writeLocal(placesKey(userId, projectId), JSON.stringify(places));
  return places;
}

export function clearPlaces(userId: string, projectId: string): void {
  writeLocal(placesKey(userId, projectId), null);
}

/** A node on the canvas for moving the selection: its number and top-left corner on the canvas. */
export interface Spot {
  number: number;
  x: number;
  y: number;
}

export type Arrow = 'ArrowLeft' | 'ArrowRight' | 'ArrowUp' | 'ArrowDown';
export const SAME_COLUMN = 100;

/**
 * Where an arrow key moves the selection: Right to a task that needs the selected one, Left to one
 * it needs, Up and Down within the same column; among several, the nearest. Nothing selected gives
 * the first task; no task in that direction keeps the selection.
 */
export function moveSelection(spots: readonly Spot[], links: readonly Link[], selected: number | null, arrow: Arrow): number | null {
  const current = selected === null ? undefined : spots.find((s) => s.number === selected);
  if (!current) return spots[0]?.number ?? null;
  let candidates: Spot[];
  switch (arrow) {
    case 'ArrowRight': {
      const next = new Set(links.filter((l) => l.from === current.number).map((l) => l.to));
      candidates = spots.filter((s) => next.has(s.number));
      break;
    }
    case 'ArrowLeft': {
      const before = new Set(links.filter((l) => l.to === current.number).map((l) => l.from));
      candidates = spots.filter((s) => before.has(s.number));
      break;
    }
    case 'ArrowUp':
    case 'ArrowDown': {
      const up = arrow === 'ArrowUp';
      candidates = spots.filter(
        (s) => s.number !== current.number && Math.abs(s.x - current.x) < SAME_COLUMN && (up ? s.y < current.y : s.y > current.y),
      );
      break;
    }
  }
  let best: Spot | null = null;
  let bestDistance = Infinity;
  for (const s of candidates) {
    const d = Math.hypot(s.x - current.x, s.y - current.y);
    if (d < bestDistance) {
      best = s;
      bestDistance = d;
    }
  }
  return best ? best.number : current.number;
}

export type LinkAsk = { kind: 'already'; note: string } | { kind: 'set'; needs: number[] } | { kind: 'none' };

/** Drawing a link from `source` to `target` makes the target need the source. */
export function linkAsk(source: { number: number; key: string }, target: { number: number; key: string; needs: readonly number[] }): LinkAsk {
  if (source.number === target.number) return { kind: 'none' };
  if (target.needs.includes(source.number)) return { kind: 'already', note: `${target.key} already needs ${source.key}.` };
  return { kind: 'set', needs: [...target.needs, source.number].sort((a, b) => a - b) };
}

/** Removing a link takes the needed task out of the needing task's needs. */
export function unlinkNeeds(needs: readonly number[], needed: number): number[] {
  return needs.filter((n) => n !== needed);
}

export const LINK_FAILED = 'That link did not work.';
export const UNLINK_FAILED = 'That link could not be removed.';
export const NOTE_MS = 4500;
