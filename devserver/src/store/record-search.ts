// Searching a project's record with a real full-text index. Events are added to the index as
// they reach the log (and a search first takes in any it missed, never the whole log again); decisions, reports, memory and the changelog are few and change in place, so their
// small index is made again only after an event of their families arrived.
import MiniSearch from 'minisearch';
import type { StoreCore } from './core.ts';
import { eventsOf } from './event-log.ts';
import { changelogEntries, versionOfEntry, type ChangelogEntry } from './record-changelog.ts';
import { decisionsOf, decisionWire, type DecisionRecord } from './record-decisions.ts';
import { memoryOf, memoryWire, type MemoryEntry } from './record-memory.ts';
import { reportsOf, type ReportRecord } from './reports.ts';
import type { ProjectEvent } from './types.ts';

/** At most this many of each kind, the newest. */
export const SEARCH_LIMIT = 50;
export const QUERY_MAX = 200;

interface Doc {
  id: string;
  text: string;
}

const RECORD_FAMILIES = /^(report|decision|memory|changelog)\./;

/** The words of an event that a search finds: who, the payload's words, the task's key. */
export function eventWords(event: ProjectEvent): string {
  const out: string[] = [];
  if (event.actor) out.push(event.actor.display_name);
  const collect = (value: unknown, depth: number) => {
    if (typeof value === 'string') out.push(value);
    else if (depth < 2 && value && typeof value === 'object') for (const v of Object.values(value)) collect(v, depth + 1);
  };
  collect(event.payload, 0);
  return out.join(' ');
}

const options = {
  fields: ['text'],
  storeFields: [] as string[],
  searchOptions: { prefix: true, combineWith: 'AND' as const },
};

/**
 * Events go into indexes of a few thousand each, in seq order: a search asks the newest first and
 * stops once it has more than it shows, so a common word costs one small index, not the whole log.
 */
const CHUNK = 4096;

interface EventChunk {
  /** The seq of its first event. */
  first: number;
  size: number;
  search: MiniSearch<Doc>;
}

interface ProjectIndex {
  /** The log array it follows; a reset or a restore gives a new one. */
  log: readonly ProjectEvent[];
  chunks: EventChunk[];
  indexed: number;
  small: MiniSearch<Doc> | null;
}

const indexes = new WeakMap<StoreCore, Map<string, ProjectIndex>>();

function takeIn(index: ProjectIndex, events: readonly ProjectEvent[]): void {
  for (let i = 0; i < events.length; ) {
    let chunk = index.chunks[index.chunks.length - 1];
    if (!chunk || chunk.size >= CHUNK) {
      chunk = { first: events[i].seq, size: 0, search: new MiniSearch<Doc>(options) };
      index.chunks.push(chunk);
    }
    const part = events.slice(i, i + (CHUNK - chunk.size));
    chunk.search.addAll(part.map((e) => ({ id: String(e.seq), text: `${e.kind.replace(/[._]/g, ' ')} ${eventWords(e)}` })));
    chunk.size += part.length;
    i += part.length;
  }
}

function indexFor(core: StoreCore, projectId: string): ProjectIndex {
  let byProject = indexes.get(core);
  if (!byProject) {
    const made = new Map<string, ProjectIndex>();
    indexes.set(core, (byProject = made));
    // Kept current as events arrive, so a search seldom has anything to take in.
    core.subscribe((change) => {
      if (change.type === 'reset') made.clear();
      else if (change.type === 'event' && made.has(change.event.project_id)) indexFor(core, change.event.project_id);
    });
  }
  const log = eventsOf(core, projectId);
  let index = byProject.get(projectId);
  // A log that was replaced, or numbered again, is taken in afresh.
  if (!index || index.log !== log || index.indexed > log.length || (index.indexed > 0 && log[index.indexed - 1].seq !== index.indexed)) {
    index = { log, chunks: [], indexed: 0, small: null };
    byProject.set(projectId, index);
  }
  if (index.indexed < log.length) {
    const fresh = log.slice(index.indexed);
    takeIn(index, fresh);
    if (fresh.some((e) => RECORD_FAMILIES.test(e.kind))) index.small = null;
    index.indexed = log.length;
  }
  return index;
}

/** The seqs of the newest events holding the words, newest first: at most `limit`, and whether there are more. */
function newestEvents(index: ProjectIndex, words: string, limit: number): { seqs: number[]; more: boolean } {
  const seqs: number[] = [];
  for (let i = index.chunks.length - 1; i >= 0 && seqs.length <= limit; i--) {
    const found = index.chunks[i].search.search(words).map((r) => Number(r.id));
    seqs.push(...found.sort((a, b) => b - a));
  }
  return { seqs: seqs.slice(0, limit), more: seqs.length > limit };
}

interface SmallDocs {
  decisions: Map<string, DecisionRecord>;
  reports: Map<string, ReportRecord>;
  memory: Map<string, MemoryEntry>;
  changelog: Map<string, ChangelogEntry>;
}

const smallDocs = new WeakMap<MiniSearch<Doc>, SmallDocs>();

function smallIndex(core: StoreCore, projectId: string, index: ProjectIndex): { search: MiniSearch<Doc>; docs: SmallDocs } {
  if (index.small) return { search: index.small, docs: smallDocs.get(index.small)! };
  const docs: SmallDocs = { decisions: new Map(), reports: new Map(), memory: new Map(), changelog: new Map() };
  const search = new MiniSearch<Doc>(options);
  const all: Doc[] = [];
  for (const d of decisionsOf(core, projectId)) {
    docs.decisions.set(`d:${d.id}`, d);
    all.push({ id: `d:${d.id}`, text: `${d.text} ${d.made_by?.display_name ?? ''} ${d.task?.key ?? ''}` });
  }
  for (const r of reportsOf(core, projectId)) {
    docs.reports.set(`r:${r.id}`, r);
    all.push({ id: `r:${r.id}`, text: `${r.title} ${r.summary} ${r.author.display_name} ${r.task?.key ?? ''}` });
  }
  // Only kept lines are part of the record; personal ones belong to one person.
  for (const m of memoryOf(core, projectId)) {
    if (m.state !== 'accepted' || m.personal) continue;
    docs.memory.set(`m:${m.id}`, m);
    all.push({ id: `m:${m.id}`, text: `${m.text} ${m.suggested_by?.display_name ?? ''}` });
  }
  for (const e of changelogEntries(core, projectId)) {
    docs.changelog.set(`c:${e.id}`, e);
    all.push({ id: `c:${e.id}`, text: `${e.kind} ${e.text} ${e.author.display_name} ${e.task?.key ?? ''}` });
  }
  search.addAll(all);
  smallDocs.set(search, docs);
  index.small = search;
  return { search, docs };
}

/** The words of a query as the index reads them; empty when nothing is left to look for. */
export function queryWords(raw: string): string {
  return raw.slice(0, QUERY_MAX).replace(/[^\p{L}\p{N}\s'-]+/gu, ' ').replace(/\s+/g, ' ').trim();
}

const newestFirst = <T>(items: T[], at: (t: T) => string) => items.sort((a, b) => at(b).localeCompare(at(a)));

/** The newest 50 of each kind that holds every word of the query (the last one as a prefix). */
export function searchRecord(core: StoreCore, projectId: string, raw: string) {
  const words = queryWords(raw);
  const empty = { query: words, decisions: [], reports: [], memory: [], changelog: [], activity: [], more: false };
  if (!words) return empty;
  const index = indexFor(core, projectId);
  const { search, docs } = smallIndex(core, projectId, index);
  const found = new Set(search.search(words).map((r) => String(r.id)));
  const pick = <T>(map: Map<string, T>) => [...map.entries()].filter(([id]) => found.has(id)).map(([, v]) => v);
  const decisions = newestFirst(pick(docs.decisions), (d) => d.created_at);
  const reports = newestFirst(pick(docs.reports), (r) => r.posted_at);
  const memory = newestFirst(pick(docs.memory), (m) => m.updated_at);
  const changelog = newestFirst(pick(docs.changelog), (e) => e.created_at);
  // Seqs follow time, so the highest seqs are the newest events.
  const events = newestEvents(index, words, SEARCH_LIMIT);
  const activity = events.seqs.map((seq) => index.log[seq - 1]);
  const more = [decisions, reports, memory, changelog].some((l) => l.length > SEARCH_LIMIT) || events.more;
  return {
    query: words,
    decisions: decisions.slice(0, SEARCH_LIMIT).map(decisionWire),
    reports: reports.slice(0, SEARCH_LIMIT).map((r) => ({ id: r.id, title: r.title, author: r.author, task: r.task && { key: r.task.key, number: r.task.number }, posted_at: r.posted_at })),
    memory: memory.slice(0, SEARCH_LIMIT).map(memoryWire),
    changelog: changelog.slice(0, SEARCH_LIMIT).map((entry) => ({ entry, version: versionOfEntry(core, projectId, entry.report_id) })),
    activity,
    more,
  };
}

/** The same answer for events by reading every one: what the index is measured against. */
export function scanEvents(core: StoreCore, projectId: string, raw: string): ProjectEvent[] {
  const words = queryWords(raw).toLowerCase().split(' ').filter(Boolean);
  if (words.length === 0) return [];
  const out: ProjectEvent[] = [];
  const log = eventsOf(core, projectId);
  for (let i = log.length - 1; i >= 0 && out.length < SEARCH_LIMIT; i--) {
    const text = `${log[i].kind.replace(/[._]/g, ' ')} ${eventWords(log[i])}`.toLowerCase();
    if (words.every((w) => text.includes(w))) out.push(log[i]);
  }
  return out;
}
