// The changelog, written from the reports: each posted report with a changelog line is an entry.
// Lines can be edited; publishing makes the unreleased lines a named version.
import { badRequest, conflict, notFound } from '../http/errors.ts';
import { defineDomain, type StoreCore } from './core.ts';
import { recordEvent } from './record-log.ts';
import { reportsOf, type ReportRecord } from './reports.ts';
import type { Person } from './types.ts';

export const VERSION_NAME_MAX = 60;
export const CHANGELOG_TEXT_MAX = 500;
export type ChangeKind = 'added' | 'changed' | 'fixed';
const KINDS: readonly string[] = ['added', 'changed', 'fixed'];

export interface ChangelogEntry {
  id: string;
  kind: ChangeKind;
  text: string;
  task: { key: string; number: number } | null;
  author: Person;
  report_id: string;
  created_at: string;
}

interface Version {
  name: string;
  report_ids: string[];
  published_at: string;
}

export const recordChangelogDomain = defineDomain({
  name: 'record-changelog',
  empty: () => ({
    /** Edited lines by report id. */
    edits: new Map<string, { kind: ChangeKind; text: string }>(),
    /** Published versions by project id, oldest first. */
    versions: new Map<string, Version[]>(),
  }),
});

const state = (core: StoreCore) => core.state(recordChangelogDomain);
const entryId = (reportId: string) => `cl_${reportId}`;

function entryOf(core: StoreCore, report: ReportRecord): ChangelogEntry | null {
  if (!report.changelog) return null;
  const edit = state(core).edits.get(report.id);
  const kind = (edit?.kind ?? (KINDS.includes(report.changelog.kind) ? report.changelog.kind : 'changed')) as ChangeKind;
  return {
    id: entryId(report.id),
    kind,
    text: edit?.text ?? report.changelog.text,
    task: report.task && { key: report.task.key, number: report.task.number },
    author: report.author,
    report_id: report.id,
    created_at: report.posted_at,
  };
}

/** Every entry of the project, newest first. */
export function changelogEntries(core: StoreCore, projectId: string): ChangelogEntry[] {
  return reportsOf(core, projectId).flatMap((r) => entryOf(core, r) ?? []);
}

const versionsOf = (core: StoreCore, projectId: string): Version[] => state(core).versions.get(projectId) ?? [];

/** Unreleased entries, and versions newest first, each with its entries. */
export function changelogOf(core: StoreCore, projectId: string) {
  const entries = changelogEntries(core, projectId);
  const released = new Map<string, string>();
  for (const v of versionsOf(core, projectId)) for (const id of v.report_ids) released.set(id, v.name);
  return {
    unreleased: entries.filter((e) => !released.has(e.report_id)),
    versions: [...versionsOf(core, projectId)].reverse().map((v) => ({
      name: v.name,
      published_at: v.published_at,
      entries: entries.filter((e) => released.get(e.report_id) === v.name),
    })),
  };
}

/** Which version an entry went out in, or null while unreleased. */
export function versionOfEntry(core: StoreCore, projectId: string, reportId: string): string | null {
  return versionsOf(core, projectId).find((v) => v.report_ids.includes(reportId))?.name ?? null;
}

export function editChangelog(core: StoreCore, projectId: string, userId: string, id: string, kind: string, text: string): ChangelogEntry {
  if (!KINDS.includes(kind)) throw badRequest('The kind must be “added”, “changed” or “fixed”.');
  const report = reportsOf(core, projectId).find((r) => entryId(r.id) === id && r.changelog);
  if (!report) throw notFound('That changelog line does not exist.');
  const words = text.trim().slice(0, CHANGELOG_TEXT_MAX);
  if (!words) throw badRequest('A changelog line needs words.');
  state(core).edits.set(report.id, { kind: kind as ChangeKind, text: words });
  const entry = entryOf(core, report)!;
  recordEvent(core, projectId, 'changelog.edited', userId, { entry_id: entry.id, text: entry.text, kind: entry.kind, report_id: report.id });
  return entry;
}

export function publishChangelog(core: StoreCore, projectId: string, userId: string, rawName: string, at?: string) {
  const name = rawName.trim();
  if (!name) throw badRequest('Give the version a name.');
  if (name.length > VERSION_NAME_MAX) throw badRequest(`A version name has at most ${VERSION_NAME_MAX} characters.`);
  const versions = versionsOf(core, projectId);
  if (versions.some((v) => v.name.toLowerCase() === name.toLowerCase())) throw conflict(`${name} is already published.`, 'already_published');
  // A version the seed writes in the past holds only what was posted by then.
  const unreleased = changelogOf(core, projectId).unreleased.filter((e) => at === undefined || e.created_at <= at);
  if (unreleased.length === 0) throw conflict('There is nothing unreleased to publish.', 'nothing_to_publish');
  const version: Version = { name, report_ids: unreleased.map((e) => e.report_id), published_at: at ?? core.now() };
  state(core).versions.set(projectId, [...versions, version]);
  recordEvent(core, projectId, 'changelog.published', userId, { name, count: unreleased.length }, at);
  return { name, published_at: version.published_at, entries: unreleased };
}

export function versionCount(core: StoreCore, projectId: string): number {
  return versionsOf(core, projectId).length;
}
