import { describe, expect, it } from 'vitest';
import { fixPrompt } from './fix-prompt.ts';
import { parseBugReport, type BugCall, type BugReport } from './report.ts';
import {
  browserShort,
  callAddress,
  callBodies,
  clock,
  consoleEmpty,
  firstTab,
  markers,
  maskedParts,
  maskedText,
  recordingOffset,
  recordingText,
  sentTwice,
  shownSteps,
  statusBad,
  stepWord,
} from './words.ts';

const report = (over: Partial<BugReport> = {}): BugReport => ({
  page_url: 'https://app.example.test/invites?tab=open',
  browser: 'Chromium 131, Linux, 1280x800',
  what_happened: '',
  steps: [],
  console: [],
  network: [],
  masked: 0,
  has_recording: false,
  recording_seconds: null,
  total_seconds: null,
  reported_by: null,
  created_at: '2026-12-18T03:00:00Z',
  while_task: null,
  ...over,
});
const call = (over: Partial<BugCall>): BugCall => ({ at: 1, method: 'POST', url: '/api/x', status: 200, ms: 20, failed: false, sent: null, came_back: null, ...over });

describe('reading a report', () => {
  it('keeps the fields and drops what is not of its type', () => {
    const parsed = parseBugReport({
      page_url: 'https://a.test/',
      browser: null,
      steps: [{ at: 1.5, kind: 'click', what: 'Save' }, 'junk'],
      network: [{ at: 2, method: 'GET', url: '/x', status: null, ms: 'slow', failed: true }],
      has_recording: true,
      recording_seconds: 30,
      reported_by: { id: 'u1', display_name: 'Ann Lee' },
      while_task: { number: 4, key: 'DOV-4', title: 'Invites' },
    });
    expect(parsed?.steps).toEqual([{ at: 1.5, kind: 'click', what: 'Save' }]);
    expect(parsed?.network[0]).toMatchObject({ status: null, ms: null, failed: true, sent: null });
    expect(parsed?.console).toEqual([]);
    expect(parsed?.total_seconds).toBeNull();
    expect(parsed?.while_task).toEqual({ number: 4, key: 'DOV-4', title: 'Invites' });
    expect(parseBugReport('nope')).toBeNull();
  });
});

describe('times and markers', () => {
  it.each([
    [0, '0:00'],
    [5.9, '0:05'],
    [75, '1:15'],
    [3725, '1:02:05'],
    [-15, '-0:15'],
  ])('%s seconds read %s', (s, expected) => expect(clock(s)).toBe(expected));

  it('a 30-second recording of a 90-second test starts at 60; a step at 45 reads -0:15 and has no marker', () => {
    const r = report({
      has_recording: true,
      recording_seconds: 30,
      total_seconds: 90,
      steps: [
        { at: 45, kind: 'click', what: 'Invite' },
        { at: 70, kind: 'open', what: '/invites' },
        { at: 75, kind: 'type', what: 'ann@' },
      ],
      console: [
        { at: 80, level: 'error', text: 'TypeError' },
        { at: 81, level: 'warning', text: 'slow' },
      ],
      network: [call({ at: 82, failed: true, status: 500 }), call({ at: 83 })],
    });
    const offset = recordingOffset(r, true);
    expect(offset).toBe(60);
    expect(clock(45 - offset)).toBe('-0:15');
    expect(markers(r, offset, 30).map((m) => [m.at, m.kind, m.bad])).toEqual([
      [15, 'step', false],
      [20, 'error', true],
      [22, 'call', true],
    ]);
    expect(recordingOffset(r, false)).toBe(0);
  });

  it('without a test length the recording is the whole test', () => {
    expect(recordingOffset(report({ recording_seconds: 30 }), true, 30)).toBe(0);
  });
});

describe('tabs', () => {
  it.each([
    ['a failed call', report({ network: [call({ failed: true })], console: [{ at: 1, level: 'error', text: 'x' }] }), 'calls'],
    ['a console error', report({ console: [{ at: 1, level: 'error', text: 'x' }] }), 'console'],
    ['only warnings', report({ console: [{ at: 1, level: 'warning', text: 'x' }] }), 'steps'],
  ])('opens on Calls, Console or Steps: %s', (_name, r, tab) => expect(firstTab(r)).toBe(tab));

  it('counts steps without page openings, and names step kinds', () => {
    expect(shownSteps([{ at: 0, kind: 'open', what: '/' }, { at: 1, kind: 'click', what: 'a' }])).toBe(1);
    expect(['click', 'key', 'type', 'open', 'note', 'scroll'].map(stepWord)).toEqual(['Click', 'Key', 'Typed', 'Opened', 'Note', 'scroll']);
  });

  it.each([
    ['no lines at all', [], false, 'Nothing was logged, or the console was not sent.'],
    ['no lines under Errors', [], true, 'Nothing was logged, or the console was not sent.'],
    ['only log lines under Errors', [{ at: 1, level: 'log', text: 'hi' }], true, 'No errors.'],
  ])('console empty text: %s', (_name, lines, errorsOnly, expected) => expect(consoleEmpty(lines, errorsOnly)).toBe(expected));

  it('marks a repeated POST under a second as sent twice, never a GET', () => {
    const calls = [
      call({ at: 1.0, method: 'POST', url: '/api/invites' }),
      call({ at: 1.4, method: 'POST', url: '/api/invites' }),
      call({ at: 2.0, method: 'GET', url: '/api/invites' }),
      call({ at: 2.1, method: 'GET', url: '/api/invites' }),
      call({ at: 3.0, method: 'POST', url: '/api/invites' }),
      call({ at: 3.2, method: 'POST', url: '/api/other' }),
    ];
    expect(sentTwice(calls)).toEqual([null, 400, null, null, null, null]);
  });

  it.each([
    ['same origin: path and query', 'https://app.example.test/api/invites?page=2', '/api/invites?page=2'],
    ['a relative address is on the page', '/api/x', '/api/x'],
    ['another origin: without its scheme', 'https://cdn.example.test/a.js', 'cdn.example.test/a.js'],
    ['an address the browser cannot read', 'http://[bad', '[bad'],
  ])('call address: %s', (_name, url, expected) => expect(callAddress(url, 'https://app.example.test/invites')).toBe(expected));

  it.each([
    [200, false],
    [399, false],
    [400, true],
    [null, true],
  ])('status %s is bad: %s', (status, bad) => expect(statusBad(status)).toBe(bad));

  it.each([
    ['a failed call with bodies', call({ failed: true, status: 500, sent: '{"a":1}', came_back: 'oops' }), '{"a":1}', 'oops'],
    ['a failed call without an answer', call({ failed: true, status: null }), 'Nothing, or nothing that could be read', 'No answer'],
    ['a failed call with an unreadable answer', call({ failed: true, status: 502 }), 'Nothing, or nothing that could be read', 'Nothing that could be read'],
    ['a call that did not fail', call({}), 'Kept only for calls that failed', 'Kept only for calls that failed'],
  ])('unfolded bodies: %s', (_name, c, sent, cameBack) => expect(callBodies(c)).toMatchObject({ sent, cameBack }));

  it.each([
    [report(), 'Not sent'],
    [report({ has_recording: true, recording_seconds: 30, total_seconds: 90 }), 'The last 0:30 of 1:30'],
    [report({ has_recording: true, recording_seconds: 30, total_seconds: 30 }), 'All 0:30'],
  ])('recording text %#', (r, expected) => expect(recordingText(r)).toBe(expected));

  it.each([
    [0, 'Nothing needed masking'],
    [1, '1 value that looked like a password, token or cookie'],
    [3, '3 values that looked like a password, token or cookie'],
  ])('masked %s', (n, expected) => expect(maskedText(n)).toBe(expected));

  it('cuts masked values out of a text', () => {
    expect(maskedParts('token=******** and ********')).toEqual([
      { text: 'token=', masked: false },
      { text: '********', masked: true },
      { text: ' and ', masked: false },
      { text: '********', masked: true },
    ]);
  });

  it('shows the browser by its first two parts', () => {
    expect(browserShort('Chromium 131, Linux, 1280x800')).toBe('Chromium 131, Linux');
    expect(browserShort(null)).toBe('Not sent');
  });
});

describe('fix prompt', () => {
  const task = { key: 'DOV-12', title: 'Invite button sends twice' };

  it('gives the whole report in order', () => {
    const r = report({
      what_happened: 'Clicked Invite once, two mails went out.',
      steps: [
        { at: 0, kind: 'open', what: '/invites' },
        { at: 2.25, kind: 'click', what: 'Invite' },
      ],
      console: [
        { at: 2.3, level: 'log', text: 'sending' },
        { at: 2.6, level: 'error', text: 'Duplicate key ********' },
      ],
      network: [
        call({ at: 2.4, method: 'post', url: '/api/invites', status: 201, ms: 80 }),
        call({ at: 2.5, method: 'post', url: '/api/invites', status: 409, ms: 31, failed: true, sent: '{"email":"ann@example.test"}', came_back: '{"error":"exists"}' }),
        call({ at: 3, method: 'GET', url: '/api/me', status: null, ms: null, failed: true }),
      ],
    });
    expect(fixPrompt(task, r, true)).toBe(
      [
        'Fix this bug, DOV-12: Invite button sends twice',
        '',
        'What happened:',
        'Clicked Invite once, two mails went out.',
        '',
        'Page: https://app.example.test/invites?tab=open',
        'Browser: Chromium 131, Linux, 1280x800',
        '',
        'What was done on the page (seconds from the start of the test):',
        '  0.0  Opened: /invites',
        '  2.3  Click: Invite',
        '',
        'Console errors and warnings:',
        '  2.6  error: Duplicate key ********',
        '',
        'Calls that failed:',
        '  2.5  POST /api/invites -> 409 (31 ms)',
        '    Sent: {"email":"ann@example.test"}',
        '    Came back: {"error":"exists"}',
        '  3.0  GET /api/me -> no answer',
        '',
        'Values shown as ******** were masked before the report left the browser.',
        'When it is fixed, ask to use my browser and check the fix on https://app.example.test/invites?tab=open.',
      ].join('\n'),
    );
  });

  it('leaves out what was not sent, and says not to use the browser when the switch is off', () => {
    expect(fixPrompt(task, report({ browser: null }), false)).toBe(
      [
        'Fix this bug, DOV-12: Invite button sends twice',
        '',
        'Page: https://app.example.test/invites?tab=open',
        '',
        'Values shown as ******** were masked before the report left the browser.',
        'Do not ask to use my browser for this.',
      ].join('\n'),
    );
  });

  it('sends the last 60 of 70 steps, the last 40 warnings and the last 30 failed calls', () => {
    const r = report({
      steps: Array.from({ length: 70 }, (_, i) => ({ at: i, kind: 'click', what: `step ${i + 1}` })),
      console: Array.from({ length: 45 }, (_, i) => ({ at: i, level: 'warning', text: `w${i + 1}` })),
      network: Array.from({ length: 35 }, (_, i) => call({ at: i, failed: true, url: `/c${i + 1}` })),
    });
    const prompt = fixPrompt(task, r, false);
    expect(prompt).not.toContain(': step 10\n');
    expect(prompt).toContain('  10.0  Click: step 11\n');
    expect(prompt.match(/Click: step/g)).toHaveLength(60);
    expect(prompt.match(/warning: w/g)).toHaveLength(40);
    expect(prompt).toContain('warning: w6\n');
    expect(prompt.match(/-> 200/g)).toHaveLength(30);
    expect(prompt).toContain('POST /c6 -> 200');
    expect(shownSteps(r.steps)).toBe(70);
  });
});
