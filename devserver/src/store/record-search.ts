// Searching a project's record with a real full-text index. Events are added to the index as
// they reach the log (a search first takes in the events since the last one, never the whole log
// again); decisions, reports, memory and the changelog are few and change in place, so their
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

interface ProjectIndex {
  /** The log array it follows; a reset or a restore gives a new one. */
  log: readonly ProjectEvent[];
  events: MiniSearch<Doc>;
  indexed: number;
  small: MiniSearch<Doc> | null;
}

const indexes = new WeakMap<StoreCore, Map<string, ProjectIndex>>();

function indexFor(core: StoreCore, projectId: string): ProjectIndex {
  let byProject = indexes.get(core);
  if (!byProject) indexes.set(core, (byProject = new Map()));
  const log = eventsOf(core, projectId);
  let index = byProject.get(projectId);
  // A log that was replaced, or numbered again, is taken in afresh.
  if (!index || index.log !== log || index.indexed > log.length || (index.indexed > 0 && log[index.indexed - 1].seq !== index.indexed)) {
    index = { log, events: new MiniSearch<Doc>(options), indexed: 0, small: null };
    byProject.set(projectId, index);
  }
  if (index.indexed < log.length) {
    const fresh = log.slice(index.indexed);
    index.events.addAll(fresh.map((e) => ({ id: String(e.seq), text: `${e.kind.replace(/[._]/g, ' ')} ${eventWords(e)}` })));
    if (fresh.some((e) => RECORD_FAMILIES.test(e.kind))) index.small = null;
    index.indexed = log.length;
  }
  return index;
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
  const seqs = index.events.search(words).map((r) => Number(r.id)).sort((a, b) => b - a);
  const activity = seqs.slice(0, SEARCH_LIMIT).map((seq) => index.log[seq - 1]);
  const more = [decisions, reports, memory, changelog].some((l) => l.length > SEARCH_LIMIT) || seqs.length > SEARCH_LIMIT;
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
