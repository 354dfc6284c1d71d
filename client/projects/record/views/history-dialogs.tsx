// Exporting the record and publishing a changelog version.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Project } from '../../../core/api/types.ts';
import { localDay, startOfWeek } from '../../../core/format/index.ts';
import { saveToDisk } from '../../../core/http/request.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { count } from '../model/context-rules.ts';
import { readCounts, type ChangelogEntry, type RecordCounts } from '../model/read.ts';
import { failure } from './use-record.ts';

const PARTS = [
  ['decisions', 'Decisions', true],
  ['reports', 'Reports', true],
  ['memory', 'Accepted memory', true],
  ['changelog', 'Changelog', true],
  ['events', 'The project’s events', false],
] as const;
type PartName = (typeof PARTS)[number][0];

const grouped = (n: number) => n.toLocaleString('en-US');
function tip(part: PartName, c: RecordCounts | null): string {
  if (!c) return '';
  switch (part) {
    case 'decisions':
      return count(c.decisions, 'decision', 'decisions').replace(/^\d+/, grouped(c.decisions));
    case 'reports':
      return count(c.reports, 'report', 'reports').replace(/^\d+/, grouped(c.reports));
    case 'memory':
      return `${grouped(c.memory)} accepted`;
    case 'changelog':
      return `${grouped(c.changelog_versions)} ${c.changelog_versions === 1 ? 'version' : 'versions'}`;
    case 'events':
      return `${grouped(c.activity)} ${c.activity === 1 ? 'event' : 'events'}`;
  }
}

type From = 'start' | 'today' | 'week' | 'month' | 'day';

export function ExportDialog({ project, onClose }: { project: Project; onClose: () => void }) {
  const [parts, setParts] = useState<Set<PartName>>(new Set(PARTS.filter(([, , on]) => on).map(([p]) => p)));
  const [format, setFormat] = useState<'markdown' | 'json'>('markdown');
  const [from, setFrom] = useState<From>('start');
  const [day, setDay] = useState(localDay(new Date()));
  const [counts, setCounts] = useState<RecordCounts | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const now = new Date();
  const fromDay = (): string | undefined => {
    if (from === 'start') return undefined;
    if (from === 'today') return localDay(now);
    if (from === 'week') return localDay(startOfWeek(now));
    if (from === 'month') return localDay(new Date(now.getFullYear(), now.getMonth(), 1));
    // A future day becomes today.
    return day > localDay(now) ? localDay(now) : day;
  };
  const fromValue = fromDay();
  useEffect(() => {
    let live = true;
    api.recordCounts(project.id, fromValue).then((a) => live && setCounts(readCounts(a)), () => undefined);
    return () => {
      live = false;
    };
  }, [project.id, fromValue]);
  const chosen = PARTS.map(([p]) => p).filter((p) => parts.has(p));
  const run = async () => {
    setBusy(true);
    setError(null);
    try {
      const file = await api.exportRecord(project.id, chosen, format, fromValue);
      saveToDisk(file.blob, file.name);
      notice({ title: 'Exported', detail: file.name });
      onClose();
    } catch (err) {
      setError(failure(err, 'The export could not be made.'));
      setBusy(false);
    }
  };
  return (
    <Dialog
      title="Export the record"
      description={`${project.name}, from a day on.`}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri" disabled={busy || chosen.length === 0} onClick={() => void run()}>
            Export
          </button>
        </>
      }
    >
      <fieldset className="field">
        <legend>What</legend>
        {PARTS.map(([p, label]) => (
          <label key={p} title={tip(p, counts)}>
            <input
              type="checkbox"
              checked={parts.has(p)}
              onChange={() =>
                setParts((s) => {
                  const next = new Set(s);
                  if (next.has(p)) next.delete(p);
                  else next.add(p);
                  return next;
                })
              }
            />{' '}
            {label} <span className="rec-quiet">{tip(p, counts)}</span>
          </label>
        ))}
      </fieldset>
      <fieldset className="field">
        <legend>Format</legend>
        <label>
          <input type="radio" name="rec-format" checked={format === 'markdown'} onChange={() => setFormat('markdown')} /> Markdown
        </label>
        <label>
          <input type="radio" name="rec-format" checked={format === 'json'} onChange={() => setFormat('json')} /> JSON
        </label>
      </fieldset>
      <div className="field">
        <label htmlFor="rec-from">From</label>
        <select id="rec-from" className="inp" value={from} onChange={(e) => setFrom(e.target.value as From)}>
          <option value="start">The start</option>
          <option value="today">Today</option>
          <option value="week">The start of this week</option>
          <option value="month">The start of this month</option>
          <option value="day">A day</option>
        </select>
        {from === 'day' && <input className="inp" type="date" aria-label="Day" max={localDay(now)} value={day} onChange={(e) => setDay(e.target.value)} />}
      </div>
      <p className="rec-quiet">{chosen.length === 0 ? 'Pick at least one part.' : 'One .zip with a file for each part. Secret values never go in it.'}</p>
      {busy && (
        <div className="hist-progress" role="progressbar" aria-label="Making the export">
          <div style={{ width: '60%' }} />
        </div>
      )}
      {error && (
        <p className="rec-error" role="alert">
          {error}
        </p>
      )}
    </Dialog>
  );
}

export function PublishDialog({ project, unreleased, onClose }: { project: Project; unreleased: ChangelogEntry[]; onClose: () => void }) {
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const n = (kind: string) => unreleased.filter((e) => e.kind === kind).length;
  const clean = name.trim();
  const run = async () => {
    setBusy(true);
    setError(null);
    try {
      await api.publishChangelog(project.id, clean);
      notice({ title: `${clean} published` });
      onClose();
    } catch (err) {
      const text = failure(err, 'Could not publish it.');
      setError(/already published/.test(text) ? `${clean} is already used. Pick another name.` : text);
      setBusy(false);
    }
  };
  return (
    <Dialog
      title="Publish a version"
      description={`The ${count(unreleased.length, 'unreleased line', 'unreleased lines')} become this version. Reports posted after this start the next one.`}
      onClose={onClose}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn pri" disabled={busy || !clean} onClick={() => void run()}>
            Publish {clean}
          </button>
        </>
      }
    >
      <div className="field">
        <label htmlFor="rec-version">Name</label>
        <input id="rec-version" className="inp" maxLength={60} autoFocus value={name} onChange={(e) => setName(e.target.value)} />
        <span className="rec-quiet">Any name works: v2.4, 2026-11-26 or November.</span>
      </div>
      <p className="rec-quiet">
        {n('added')} added · {n('changed')} changed · {n('fixed')} fixed
      </p>
      {error && (
        <p className="rec-error" role="alert">
          {error}
        </p>
      )}
    </Dialog>
  );
}
