// Counting and exporting a project's record from a day on: one .zip with a file for each part,
// in Markdown or JSON. Nothing secret goes in it: event payload fields that could hold a secret
// value are left out.
import { strToU8, zipSync } from 'fflate';
import type { StoreCore } from './core.ts';
import { eventsOf } from './event-log.ts';
import { changelogOf, versionCount } from './record-changelog.ts';
import { decisionsOf, decisionWire } from './record-decisions.ts';
import { memoryOf, memoryWire } from './record-memory.ts';
import { reportsOf } from './reports.ts';
import type { Project, ProjectEvent } from './types.ts';

export const EXPORT_PARTS = ['decisions', 'reports', 'memory', 'changelog', 'events'] as const;
export type ExportPart = (typeof EXPORT_PARTS)[number];
export type ExportFormat = 'markdown' | 'json';

const since = (at: string, from: string | null) => from === null || at >= from;

export function recordCounts(core: StoreCore, projectId: string, from: string | null) {
  const changelog = changelogOf(core, projectId);
  return {
    decisions: decisionsOf(core, projectId).filter((d) => since(d.created_at, from)).length,
    reports: reportsOf(core, projectId).filter((r) => since(r.posted_at, from)).length,
    memory: memoryOf(core, projectId).filter((m) => m.state === 'accepted' && !m.personal && since(m.updated_at, from)).length,
    changelog_versions: from === null ? versionCount(core, projectId) : changelog.versions.filter((v) => since(v.published_at, from)).length,
    activity: countEventsSince(eventsOf(core, projectId), from),
  };
}

/** The log is in time order, so the first event from the day on is found by halving. */
function countEventsSince(log: readonly ProjectEvent[], from: string | null): number {
  if (from === null) return log.length;
  let lo = 0;
  let hi = log.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (log[mid].created_at < from) lo = mid + 1;
    else hi = mid;
  }
  return log.length - lo;
}

const SECRET_FIELD = /value|secret|token|password|credential|passkey|key_?material/i;

/** A payload without the fields that could carry a secret value. */
export function withoutSecrets(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(withoutSecrets);
  if (value && typeof value === 'object') {
    const out: Record<string, unknown> = {};
    for (const [k, v] of Object.entries(value)) if (!SECRET_FIELD.test(k)) out[k] = withoutSecrets(v);
    return out;
  }
  return value;
}

const line = (text: string) => text.replace(/\s+/g, ' ').trim();
const day = (iso: string) => iso.slice(0, 10);

function partData(core: StoreCore, projectId: string, part: ExportPart, from: string | null): unknown {
  switch (part) {
    case 'decisions':
      return decisionsOf(core, projectId).filter((d) => since(d.created_at, from)).map(decisionWire);
    case 'reports':
      return reportsOf(core, projectId)
        .filter((r) => since(r.posted_at, from))
        .map((r) => ({ id: r.id, title: r.title, summary: r.summary, author: r.author, task: r.task, changelog: r.changelog, checks: r.checks, posted_at: r.posted_at }));
    case 'memory':
      return memoryOf(core, projectId)
        .filter((m) => m.state === 'accepted' && !m.personal && since(m.updated_at, from))
        .map(memoryWire);
    case 'changelog': {
      const c = changelogOf(core, projectId);
      return {
        unreleased: c.unreleased.filter((e) => since(e.created_at, from)),
        versions: c.versions.filter((v) => since(v.published_at, from)),
      };
    }
    case 'events':
      return eventsOf(core, projectId)
        .filter((e) => since(e.created_at, from))
        .map((e) => ({ seq: e.seq, kind: e.kind, created_at: e.created_at, actor: e.actor, payload: withoutSecrets(e.payload) }));
  }
}

function markdown(project: Project, part: ExportPart, data: any): string {
  const head = (title: string) => `# ${project.name}: ${title}\n\n`;
  switch (part) {
    case 'decisions':
      return head('Decisions') + (data.length ? data.map((d: any) => `- ${day(d.created_at)} ${line(d.text)}${d.task ? ` (${d.task.key})` : ''}${d.made_by ? `, ${d.made_by.display_name}` : ''}`).join('\n') : 'None.') + '\n';
    case 'reports':
      return head('Reports') + (data.length ? data.map((r: any) => `## ${line(r.title)}\n\n${day(r.posted_at)}, ${r.author.display_name}${r.task ? `, ${r.task.key}` : ''}\n\n${r.summary}\n`).join('\n') : 'None.\n');
    case 'memory':
      return head('Accepted memory') + (data.length ? data.map((m: any) => `- ${line(m.text)}`).join('\n') : 'None.') + '\n';
    case 'changelog': {
      const entries = (list: any[]) => list.map((e) => `- ${e.kind}: ${line(e.text)}${e.task ? ` (${e.task.key})` : ''}`).join('\n') || '- nothing';
      const versions = data.versions.map((v: any) => `## ${v.name} (${day(v.published_at)})\n\n${entries(v.entries)}\n`).join('\n');
      return head('Changelog') + `## Unreleased\n\n${entries(data.unreleased)}\n\n${versions}`;
    }
    case 'events':
      return head('Events') + data.map((e: any) => `- ${e.created_at} #${e.seq} ${e.kind}${e.actor ? ` by ${e.actor.display_name}` : ''} ${JSON.stringify(e.payload)}`).join('\n') + '\n';
  }
}

const FILE_NAMES: Record<ExportPart, string> = { decisions: 'decisions', reports: 'reports', memory: 'memory', changelog: 'changelog', events: 'events' };

/** The .zip's name and bytes. */
export function exportRecord(core: StoreCore, project: Project, parts: ExportPart[], format: ExportFormat, from: string | null) {
  const files: Record<string, Uint8Array> = {};
  const ext = format === 'json' ? 'json' : 'md';
  for (const part of parts) {
    const data = partData(core, project.id, part, from);
    files[`${FILE_NAMES[part]}.${ext}`] = strToU8(format === 'json' ? JSON.stringify(data, null, 2) : markdown(project, part, data));
  }
  const name = `${project.key.toLowerCase()}-record-${day(core.now())}.zip`;
  return { name, bytes: zipSync(files, { level: 6 }) };
}
