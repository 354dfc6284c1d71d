// The captured data in tabs: Steps, Console, Calls and Page. Clicking a row seeks the recording.
import { Fragment, useMemo, useState, type ReactNode } from 'react';
import { VList } from 'virtua';
import type { BugCall, BugReport } from '../model/report.ts';
import {
  callAddress,
  callBodies,
  callsEmpty,
  clock,
  consoleEmpty,
  firstTab,
  levelWord,
  maskedText,
  recordingText,
  sentTwice,
  shownSteps,
  statusBad,
  statusText,
  stepWord,
  withoutScheme,
  type DataTab,
} from '../model/words.ts';
import { Masked } from './Masked.tsx';

/** Rows past this many are drawn by the virtual list. */
const MANY = 60;

function Rows<T>({ items, row, empty }: { items: readonly T[]; row: (item: T, index: number) => ReactNode; empty: string }) {
  if (items.length === 0) return <p className="bug-empty">{empty}</p>;
  if (items.length <= MANY) return <div className="bug-rows">{items.map((item, i) => <Fragment key={i}>{row(item, i)}</Fragment>)}</div>;
  return (
    <VList className="bug-rows long" style={{ height: 360 }}>
      {items.map((item, i) => (
        <Fragment key={i}>{row(item, i)}</Fragment>
      ))}
    </VList>
  );
}

const LEVEL_TONE: Record<string, string> = { error: 'fail', warning: 'warn', log: 'plain' };

export function BugData({ report, offset, onSeek }: { report: BugReport; offset: number; onSeek: (at: number) => void }) {
  const [tab, setTab] = useState<DataTab>(() => firstTab(report));
  const [errorsOnly, setErrorsOnly] = useState(false);
  const [callFilter, setCallFilter] = useState<'all' | 'failed' | 'twice'>('all');
  const [open, setOpen] = useState<string | null>(null);
  const twice = useMemo(() => sentTwice(report.network), [report.network]);
  const steps = report.steps;
  const errors = report.console.filter((c) => c.level === 'error');
  const failed = report.network.filter((c) => c.failed).length;
  const at = (seconds: number) => clock(seconds - offset);

  const tabs: [DataTab, string, number | null][] = [
    ['steps', 'Steps', shownSteps(steps)],
    ['console', 'Console', report.console.length],
    ['calls', 'Calls', report.network.length],
    ['page', 'Page', null],
  ];

  const calls = report.network
    .map((call, i) => ({ call, i, twice: twice[i] }))
    .filter((c) => (callFilter === 'failed' ? c.call.failed : callFilter === 'twice' ? c.twice !== null : true));

  return (
    <section className="bug-data">
      <div className="bug-tabs" role="tablist" aria-label="What was captured">
        {tabs.map(([id, name, count]) => (
          <button key={id} type="button" role="tab" aria-selected={tab === id} className={tab === id ? 'bug-tab on' : 'bug-tab'} onClick={() => setTab(id)}>
            {name}
            {count !== null ? <span className="bug-count">{count}</span> : null}
          </button>
        ))}
      </div>
      <div role="tabpanel" className="bug-panel">
        {tab === 'steps' ? (
          <>
            <div className="bug-head-row steps">
              <span>At</span>
              <span>Step</span>
              <span>What</span>
            </div>
            <Rows
              items={steps}
              empty="No steps were sent with this report."
              row={(s) => (
                <button type="button" className="bug-row steps" onClick={() => onSeek(s.at - offset)}>
                  <span className="bug-at">{at(s.at)}</span>
                  <span>{stepWord(s.kind)}</span>
                  <span className="bug-what">
                    <Masked text={s.what} />
                  </span>
                </button>
              )}
            />
          </>
        ) : null}
        {tab === 'console' ? (
          <>
            <div className="bug-filter" role="group" aria-label="Which lines">
              <button type="button" className={errorsOnly ? 'chip' : 'chip on'} aria-pressed={!errorsOnly} onClick={() => setErrorsOnly(false)}>
                All
              </button>
              <button type="button" className={errorsOnly ? 'chip on' : 'chip'} aria-pressed={errorsOnly} onClick={() => setErrorsOnly(true)}>
                Errors <span className="bug-count">{errors.length}</span>
              </button>
            </div>
            <div className="bug-head-row console">
              <span>At</span>
              <span>Level</span>
              <span>Message</span>
            </div>
            <Rows
              items={errorsOnly ? errors : report.console}
              empty={consoleEmpty(report.console, errorsOnly)}
              row={(c, i) => {
                const id = `c${i}`;
                return (
                  <button
                    type="button"
                    className={open === id ? 'bug-row console unfolded' : 'bug-row console'}
                    aria-expanded={open === id}
                    onClick={() => {
                      setOpen(open === id ? null : id);
                      onSeek(c.at - offset);
                    }}
                  >
                    <span className="bug-at">{at(c.at)}</span>
                    <span>
                      <span className={`pill ${LEVEL_TONE[c.level] ?? 'plain'}`}>{levelWord(c.level)}</span>
                    </span>
                    <span className="bug-what">
                      <Masked text={c.text} />
                    </span>
                  </button>
                );
              }}
            />
          </>
        ) : null}
        {tab === 'calls' ? (
          <>
            <div className="bug-filter" role="group" aria-label="Which calls">
              {(['all', 'failed', 'twice'] as const).map((f) => (
                <button key={f} type="button" className={callFilter === f ? 'chip on' : 'chip'} aria-pressed={callFilter === f} onClick={() => setCallFilter(f)}>
                  {f === 'all' ? 'All' : f === 'failed' ? 'Failed' : 'Twice'}
                  {f === 'failed' ? <span className="bug-count">{failed}</span> : null}
                </button>
              ))}
            </div>
            <div className="bug-head-row calls">
              <span>At</span>
              <span>Method</span>
              <span>Address</span>
              <span>Status</span>
              <span>Took</span>
            </div>
            <Rows
              items={calls}
              empty={callsEmpty(report.network.length === 0 ? 'all' : callFilter)}
              row={({ call, i, twice: gap }) => <CallRow call={call} id={`n${i}`} gap={gap} open={open} setOpen={setOpen} at={at} pageUrl={report.page_url} onSeek={() => onSeek(call.at - offset)} />}
            />
          </>
        ) : null}
        {tab === 'page' ? (
          <dl className="bug-facts">
            <dt>Page</dt>
            <dd>
              <a href={/^https?:\/\//i.test(report.page_url) ? report.page_url : undefined} target="_blank" rel="noreferrer noopener">
                <Masked text={report.page_url} />
              </a>
            </dd>
            <dt>Browser</dt>
            <dd>{report.browser || 'Not sent'}</dd>
            <dt>Recording</dt>
            <dd>{recordingText(report)}</dd>
            <dt>Masked</dt>
            <dd>{maskedText(report.masked)}</dd>
          </dl>
        ) : null}
      </div>
    </section>
  );
}

function CallRow({ call, id, gap, open, setOpen, at, pageUrl, onSeek }: { call: BugCall; id: string; gap: number | null; open: string | null; setOpen: (id: string | null) => void; at: (s: number) => string; pageUrl: string; onSeek: () => void }) {
  const unfolded = open === id;
  const bodies = callBodies(call);
  return (
    <div className={call.failed ? 'bug-call failed' : 'bug-call'}>
      <button
        type="button"
        className="bug-row calls"
        aria-expanded={unfolded}
        onClick={() => {
          setOpen(unfolded ? null : id);
          onSeek();
        }}
      >
        <span className="bug-at">{at(call.at)}</span>
        <span className="bug-method">{call.method.toUpperCase()}</span>
        <span className="bug-what">
          <Masked text={callAddress(call.url, pageUrl)} />
          {gap !== null ? <span className="bug-twice">sent twice in {gap} ms</span> : null}
        </span>
        <span className={statusBad(call.status) ? 'bug-status bad' : 'bug-status'}>{statusText(call.status)}</span>
        <span>{call.ms === null ? '' : `${call.ms} ms`}</span>
      </button>
      {unfolded ? (
        <div className="bug-bodies">
          <div>
            <div className="bug-label">Sent</div>
            <pre className={bodies.kept && call.sent ? 'bug-body' : 'bug-body quiet'}>
              <Masked text={bodies.sent} />
            </pre>
          </div>
          <div>
            <div className="bug-label">Came back</div>
            <pre className={bodies.kept && call.came_back ? 'bug-body' : 'bug-body quiet'}>
              <Masked text={bodies.cameBack} />
            </pre>
          </div>
          <div className="bug-quiet">{withoutScheme(call.url)}</div>
        </div>
      ) : null}
    </div>
  );
}
