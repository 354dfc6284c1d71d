// The development server's data folder: a snapshot of every domain, written whole and renamed into
// place, plus a journal of what changed since, one record per flush. A flush runs every second, so a
// kill loses at most the last second; the snapshot is only ever replaced whole and the journal is
// read up to its last whole record, so a kill never leaves something that cannot be read.
import { closeSync, existsSync, fsyncSync, mkdirSync, openSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import path from 'node:path';
import type { StoreCore, StoreSnapshot } from '../store/core.ts';
import { Journal } from './journal.ts';

export const FLUSH_MS = 1000;
/** The journal is folded into a new snapshot once it outgrows this, or the snapshot four times over. */
const COMPACT_BYTES = 16 * 1024 * 1024;
const FORMAT = 1;

const SNAPSHOT = 'snapshot.json';
const LOCK = 'lock';
const journalName = (generation: number) => `journal-${generation}.log`;

interface SnapshotFile {
  format: number;
  generation: number;
  saved_at: string;
  domains: StoreSnapshot;
}

export class DataFolderError extends Error {}

/** Writes a file so that it is either the old one or the whole new one, whenever a kill comes. */
function writeAtomically(dir: string, name: string, text: string): void {
  const temp = path.join(dir, `${name}.tmp`);
  const fd = openSync(temp, 'w', 0o600);
  try {
    const bytes = Buffer.from(text);
    let written = 0;
    while (written < bytes.length) written += writeSync(fd, bytes, written, bytes.length - written);
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  renameSync(temp, path.join(dir, name));
  syncFolder(dir);
}

function syncFolder(dir: string): void {
  const fd = openSync(dir, 'r');
  try {
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
}

function processAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch (err) {
    return (err as NodeJS.ErrnoException).code === 'EPERM';
  }
}

/** One server per folder: a second one would write over the first one's journal. */
function takeLock(dir: string): void {
  const file = path.join(dir, LOCK);
  for (let attempt = 0; attempt < 2; attempt++) {
    try {
      writeFileSync(file, `${process.pid}\n`, { flag: 'wx', mode: 0o600 });
      return;
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code !== 'EEXIST') throw err;
      const holder = Number.parseInt(readFileSync(file, 'utf8'), 10);
      if (Number.isInteger(holder) && holder > 0 && holder !== process.pid && processAlive(holder)) {
        throw new DataFolderError(`another development server (process ${holder}) uses the data folder ${dir}.`);
      }
      // Left by a server that was killed: it is ours now.
      rmSync(file, { force: true });
    }
  }
  throw new DataFolderError(`could not take the data folder ${dir}.`);
}

export interface OpenedFolder {
  /** True when the folder held data and the store now has it; false when it starts from the seed. */
  restored: boolean;
  /** Bytes of a torn journal tail that were cut off. */
  dropped: number;
  /** Writes what changed since the last flush now. */
  flush(): void;
  /** Flushes, stops the timer and lets the folder go. */
  close(): void;
}

/**
 * Keeps the store's data in `dir`: what is there is restored into the store (replacing its seed), and
 * from now on changes are written every `flushMs`. With `fresh` the folder's data is removed first.
 */
export function openDataFolder(dir: string, core: StoreCore, options: { fresh?: boolean; flushMs?: number } = {}): OpenedFolder {
  mkdirSync(dir, { recursive: true, mode: 0o700 });
  takeLock(dir);
  try {
    return openLocked(dir, core, options);
  } catch (err) {
    rmSync(path.join(dir, LOCK), { force: true });
    throw err;
  }
}

function openLocked(dir: string, core: StoreCore, options: { fresh?: boolean; flushMs?: number }): OpenedFolder {
  if (options.fresh) {
    for (const name of readdirSync(dir)) {
      if (name === SNAPSHOT || name === `${SNAPSHOT}.tmp` || /^journal-\d+\.log$/.test(name)) rmSync(path.join(dir, name), { force: true });
    }
  }

  let generation = 0;
  let restored = false;
  let savedDomains: StoreSnapshot | null = null;
  const snapshotFile = path.join(dir, SNAPSHOT);
  if (existsSync(snapshotFile)) {
    let saved: SnapshotFile;
    try {
      saved = JSON.parse(readFileSync(snapshotFile, 'utf8')) as SnapshotFile;
    } catch (err) {
      throw new DataFolderError(`the snapshot in ${dir} cannot be read (${(err as Error).message}); move the folder away to start afresh.`);
    }
    if (saved.format !== FORMAT || !Number.isInteger(saved.generation) || typeof saved.domains !== 'object' || saved.domains === null) {
      throw new DataFolderError(`the snapshot in ${dir} is not one this server writes; move the folder away to start afresh.`);
    }
    generation = saved.generation;
    restored = true;
    savedDomains = saved.domains;
    core.restore(saved.domains);
  }
  // Journals of other generations were folded into the snapshot before a kill could remove them.
  for (const name of readdirSync(dir)) {
    if (/^journal-\d+\.log$/.test(name) && name !== journalName(generation)) rmSync(path.join(dir, name), { force: true });
  }

  let { journal, records, dropped } = Journal.open(path.join(dir, journalName(generation)));
  if (records.length > 0) {
    // Each record holds the whole state of the domains that changed in one flush; later ones win.
    const domains: StoreSnapshot = savedDomains ?? core.snapshot();
    for (const record of records) Object.assign(domains, (JSON.parse(record.toString('utf8')) as { domains: StoreSnapshot }).domains);
    core.restore(domains);
    restored = true;
  }

  // What was last written, per domain, as text: a flush writes only the domains whose text changed.
  const written = new Map<string, string>();
  let snapshotBytes = 0;
  const writeSnapshot = (texts: Map<string, string>) => {
    const next = generation + 1;
    const body = [...texts].map(([name, text]) => `${JSON.stringify(name)}:${text}`).join(',');
    const file = `{"format":${FORMAT},"generation":${next},"saved_at":${JSON.stringify(core.now())},"domains":{${body}}}`;
    writeAtomically(dir, SNAPSHOT, file);
    snapshotBytes = file.length;
    journal.close();
    rmSync(path.join(dir, journalName(generation)), { force: true });
    generation = next;
    ({ journal } = Journal.open(path.join(dir, journalName(generation))));
  };
  const current = () => {
    const texts = new Map<string, string>();
    for (const [name, data] of Object.entries(core.snapshot())) texts.set(name, JSON.stringify(data));
    return texts;
  };

  // Start from a snapshot of what the store holds now, so the journal only ever carries changes.
  const first = current();
  writeSnapshot(first);
  for (const [name, text] of first) written.set(name, text);

  const flush = () => {
    const texts = current();
    const changed: string[] = [];
    for (const [name, text] of texts) {
      if (written.get(name) !== text) changed.push(`${JSON.stringify(name)}:${text}`);
    }
    if (changed.length === 0) return;
    journal.append(Buffer.from(`{"domains":{${changed.join(',')}}}`));
    for (const [name, text] of texts) written.set(name, text);
    if (journal.bytes > Math.max(COMPACT_BYTES, 4 * snapshotBytes)) writeSnapshot(texts);
  };

  const timer = setInterval(() => {
    try {
      flush();
    } catch (err) {
      process.stderr.write(`devserver: could not write to the data folder ${dir}: ${(err as Error).message}\n`);
    }
  }, options.flushMs ?? FLUSH_MS);
  timer.unref();

  let closed = false;
  return {
    restored,
    dropped,
    flush,
    close() {
      if (closed) return;
      closed = true;
      clearInterval(timer);
      try {
        flush();
      } finally {
        journal.close();
        rmSync(path.join(dir, LOCK), { force: true });
      }
    },
  };
}
