// Guarded access to the page's local and session storage. Storage may be missing (private
// windows, sandboxed frames, Node) or full; neither may ever fail a caller: a failed read is
// "absent" and a failed write is dropped.

type Area = 'localStorage' | 'sessionStorage';

function area(name: Area): Storage {
  // Reading the property itself can throw (e.g. storage disabled by the browser).
  return (globalThis as unknown as Record<Area, Storage>)[name];
}

function read(name: Area, key: string): string | null {
  try {
    const value = area(name).getItem(key);
    return typeof value === 'string' ? value : null;
  } catch {
    return null;
  }
}

function write(name: Area, key: string, value: string | null | undefined): void {
  try {
    if (value === null || value === undefined) area(name).removeItem(key);
    else area(name).setItem(key, value);
  } catch {
    // Full or unavailable storage: the choice simply is not remembered.
  }
}

export function readLocal(key: string): string | null {
  return read('localStorage', key);
}

/** Stores a value; `null` (or nothing) removes the key. */
export function writeLocal(key: string, value: string | null | undefined): void {
  write('localStorage', key, value);
}

export function readSession(key: string): string | null {
  return read('sessionStorage', key);
}

/** Stores a window-scoped value; `null` (or nothing) removes the key. */
export function writeSession(key: string, value: string | null | undefined): void {
  write('sessionStorage', key, value);
}

/** Parses stored JSON defensively: a parse failure or a value `check` refuses gives `fallback`. */
export function readJson<T>(raw: string | null, fallback: T, check: (value: unknown) => value is T): T {
  if (raw === null || raw === '') return fallback;
  try {
    const value: unknown = JSON.parse(raw);
    return check(value) ? value : fallback;
  } catch {
    return fallback;
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Parses stored JSON into a plain object, or nothing when it is not one. */
export function readObject(raw: string | null): Record<string, unknown> | null {
  return readJson<Record<string, unknown> | null>(raw, null, (v): v is Record<string, unknown> => isRecord(v));
}
