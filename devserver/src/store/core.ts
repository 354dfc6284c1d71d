// The store's core: the clock, change listeners and the states of the domains. It knows no domain:
// each domain module declares its state with defineDomain and reads it with core.state(domain).
import { randomBytes } from 'node:crypto';
import type { StoreChange } from './types.ts';

/** What a domain keeps, and how a fresh one looks. State is plain data (objects, arrays, Maps, Sets, bytes). */
export interface Domain<S> {
  readonly name: string;
  /** A fresh, empty state: a new store, and every reset, start from this. */
  empty(): S;
  /** The state as JSON-safe data, for a data folder; by default Maps, Sets and bytes are tagged. */
  save(state: S): unknown;
  /** The state back from what save() gave. */
  load(data: unknown): S;
  /** False for bookkeeping that even a refused request changes by design (counts of tries). */
  readonly fingerprinted: boolean;
}

const domains = new Map<string, Domain<unknown>>();

/** Declares a domain once, at module load; its name keys its state in snapshots, so names are unique. */
export function defineDomain<S>(spec: {
  name: string;
  empty: () => S;
  save?: (state: S) => unknown;
  load?: (data: unknown) => S;
  fingerprinted?: boolean;
}): Domain<S> {
  if (domains.has(spec.name)) throw new Error(`Two domains are called ${spec.name}.`);
  const domain: Domain<S> = {
    name: spec.name,
    empty: spec.empty,
    save: spec.save ?? ((state) => toJsonSafe(state)),
    load: spec.load ?? ((data) => fromJsonSafe(data) as S),
    fingerprinted: spec.fingerprinted ?? true,
  };
  domains.set(spec.name, domain as Domain<unknown>);
  return domain;
}

/** The domains declared so far, by name. */
export function registeredDomains(): Domain<unknown>[] {
  return [...domains.values()].sort((a, b) => a.name.localeCompare(b.name));
}

export interface StoreOptions {
  /** Fills a fresh or reset store. */
  seed?: (core: StoreCore) => void;
  /** The clock; tests move it to expire links. */
  now?: () => number;
  /** The 32-byte key that seals secret values (sealing.ts); null keeps no secrets; by default one made for the process. */
  sealKey?: Uint8Array | null;
}

/** Every domain's state as JSON-safe data, by domain name; what a data folder keeps. */
export type StoreSnapshot = Record<string, unknown>;

/**
 * The state of the development server, in memory, one entry per domain. Domains change their own
 * state through their own functions and tell the listeners with emit() once a change is complete.
 */
export class StoreCore {
  private states = new Map<Domain<unknown>, unknown>();
  private listeners = new Set<(change: StoreChange) => void>();
  private readonly seed?: (core: StoreCore) => void;
  private readonly clock: () => number;
  /** Never part of a domain's state, so no snapshot or journal holds it. */
  readonly sealKey: Uint8Array | null;

  constructor(options: StoreOptions = {}) {
    this.seed = options.seed;
    this.clock = options.now ?? Date.now;
    this.sealKey = options.sealKey === undefined ? new Uint8Array(randomBytes(32)) : options.sealKey;
    this.seed?.(this);
  }

  /** The domain's state in this store, made empty on first use. Read it afresh each time: a reset replaces it. */
  state<S>(domain: Domain<S>): S {
    let state = this.states.get(domain as Domain<unknown>);
    if (state === undefined) {
      state = domain.empty();
      this.states.set(domain as Domain<unknown>, state);
    }
    return state as S;
  }

  nowMs(): number {
    return this.clock();
  }

  now(): string {
    return new Date(this.clock()).toISOString();
  }

  subscribe(listener: (change: StoreChange) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Tells every listener; one that fails does not stop the others or undo the change. */
  emit(change: StoreChange): void {
    for (const listener of [...this.listeners]) {
      try {
        listener(change);
      } catch (err) {
        this.onListenerError(err);
      }
    }
  }

  onListenerError: (err: unknown) => void = (err) =>
    process.stderr.write(`devserver: a stream failed: ${err instanceof Error ? err.stack : String(err)}\n`);

  /** Back to the seed: every domain starts empty, the seed runs, and every stream is told. */
  reset(): void {
    this.states.clear();
    this.seed?.(this);
    this.emit({ type: 'reset' });
  }

  /** Every declared domain's state as JSON-safe data. */
  snapshot(): StoreSnapshot {
    const out: StoreSnapshot = {};
    for (const domain of registeredDomains()) out[domain.name] = domain.save(this.state(domain));
    return out;
  }

  /**
   * Takes the states of a snapshot in place of the present ones; domains it does not name start
   * empty. Listeners are not told: it is meant for a store that nobody follows yet.
   */
  restore(snapshot: StoreSnapshot): void {
    this.states.clear();
    for (const domain of registeredDomains()) {
      if (Object.hasOwn(snapshot, domain.name)) this.states.set(domain, domain.load(snapshot[domain.name]));
    }
  }

  /**
   * Everything a request can change, as text; tests compare it before and after a refused request.
   * When a token was last used is left out: reading with a token touches it by design; so are
   * domains that count tries.
   */
  fingerprint(): string {
    const all: Record<string, unknown> = {};
    for (const domain of registeredDomains()) if (domain.fingerprinted) all[domain.name] = this.state(domain);
    return JSON.stringify(all, (key, value: unknown) => {
      if (key === 'last_used_at' || typeof value === 'function') return undefined;
      if (value instanceof Map) return [...value.entries()];
      if (value instanceof Set) return [...value.values()];
      return value;
    });
  }
}

// Maps, Sets and bytes as tagged JSON, so a plain-data state survives a trip through a file.

export function toJsonSafe(value: unknown): unknown {
  if (value instanceof Map) return { $map: [...value.entries()].map(([k, v]) => [toJsonSafe(k), toJsonSafe(v)]) };
  if (value instanceof Set) return { $set: [...value.values()].map(toJsonSafe) };
  if (value instanceof Uint8Array) return { $bytes: Buffer.from(value).toString('base64') };
  if (Array.isArray(value)) return value.map(toJsonSafe);
  if (value !== null && typeof value === 'object') {
    const out: Record<string, unknown> = {};
    for (const [k, v] of Object.entries(value)) if (v !== undefined && typeof v !== 'function') out[k] = toJsonSafe(v);
    return out;
  }
  return value;
}

export function fromJsonSafe(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(fromJsonSafe);
  if (value !== null && typeof value === 'object') {
    const o = value as Record<string, unknown>;
    const keys = Object.keys(o);
    if (keys.length === 1 && Array.isArray(o.$map)) return new Map((o.$map as [unknown, unknown][]).map(([k, v]) => [fromJsonSafe(k), fromJsonSafe(v)]));
    if (keys.length === 1 && Array.isArray(o.$set)) return new Set((o.$set as unknown[]).map(fromJsonSafe));
    if (keys.length === 1 && typeof o.$bytes === 'string') return new Uint8Array(Buffer.from(o.$bytes, 'base64'));
    const out: Record<string, unknown> = {};
    for (const [k, v] of Object.entries(o)) out[k] = fromJsonSafe(v);
    return out;
  }
  return value;
}
