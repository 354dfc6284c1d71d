// The browser record: what the session did in the owner's browser, from the five tab events.
import type { AgentItem, BrowserLine, BrowserRecord, Part, Step } from './types.ts';
import { isObject, optStr, str, type Fields } from './wire.ts';
import { counted } from '../../../core/format/index.ts';

export interface BrowserState {
  record: BrowserRecord | null;
  /** The last opened address, without its scheme. */
  address: string | null;
  /** The running "<N> actions" line, while browser steps follow each other. */
  actions: { line: BrowserLine; count: number; pictures: number } | null;
  /** The `tab` parts of the conversation and the messages holding them, answered by request id. */
  tabParts: { part: TabPart; item: AgentItem }[];
}

type TabPart = Extract<Part, { kind: 'tab' }>;

export interface BrowserHooks {
  agent: () => AgentItem;
  addStep: (step: Step) => AgentItem;
  /** Marks a message changed. */
  touch: (item: AgentItem) => void;
}

const GRANT_WORDS: Record<string, string> = {
  once: 'this time',
  session: 'for this session',
  always: 'always, for this site',
};

export function createBrowserState(): BrowserState {
  return { record: null, address: null, actions: null, tabParts: [] };
}

function record(state: BrowserState): BrowserRecord {
  state.record ??= { site: null, grant: null, inUse: false, lines: [], picture: null };
  return state.record;
}

function addLine(state: BrowserState, line: BrowserLine): void {
  record(state).lines.push(line);
  state.actions = null;
}

export function withoutScheme(url: string): string {
  return url.replace(/^[a-z][a-z0-9+.-]*:\/\//i, '');
}

function stepTitle(kind: string, call: Fields, address: string | null): string {
  switch (kind) {
    case 'open':
      return `Open ${address ?? ''}`.trimEnd();
    case 'read':
      return 'Read the page';
    case 'click':
      return `Click ${str(call.target)}`.trimEnd();
    case 'type':
      return `Type ${str(call.target)}`.trimEnd();
    case 'picture':
      return 'Keep a picture of the page';
    default:
      return kind;
  }
}

function actionsText(count: number, pictures: number): string {
  return counted(count, 'action') + (pictures > 0 ? `, ${counted(pictures, 'picture')} kept` : '');
}

export function applyBrowserEvent(
  state: BrowserState,
  type: string,
  u: Fields,
  seq: number,
  at: string,
  hooks: BrowserHooks,
): void {
  switch (type) {
    case 'tab_asked': {
      const site = str(u.site);
      record(state).site = site;
      addLine(state, { dot: 'amber', icon: 'globe', bold: 'Asked to use a tab', rest: `on ${site}` });
      const part: TabPart = { kind: 'tab', requestId: str(u.request_id), site, grant: null, why: null };
      const item = hooks.agent();
      item.parts.push(part);
      state.tabParts.push({ part, item });
      return;
    }
    case 'tab_answered': {
      const id = str(u.request_id);
      const grant = optStr(u.grant);
      const why = optStr(u.why);
      const rec = record(state);
      rec.grant = grant;
      rec.inUse = grant !== null;
      for (const { part, item } of state.tabParts) {
        if (part.requestId !== id) continue;
        part.grant = grant;
        part.why = why;
        hooks.touch(item);
      }
      if (grant !== null) addLine(state, { dot: 'ok', icon: 'check', bold: 'You allowed it', rest: GRANT_WORDS[grant] ?? grant });
      else addLine(state, { dot: 'red', icon: 'x', bold: 'Not allowed', rest: why ?? '' });
      return;
    }
    case 'tab_step': {
      const call = isObject(u.call) ? u.call : {};
      const kind = str(call.kind);
      if (kind === 'open') state.address = withoutScheme(str(call.url));
      const refused = u.refused;
      const isRefused = refused !== undefined && refused !== null && refused !== false && refused !== '';
      const step: Step = {
        id: `tab-${seq}`,
        title: stepTitle(kind, call, state.address),
        kind: `tab_${kind}`,
        status: isRefused ? 'failed' : 'completed',
        output: isRefused ? (typeof refused === 'string' ? refused : optStr(u.output)) : optStr(u.output),
        target: kind === 'open' ? state.address : kind === 'click' || kind === 'type' ? optStr(call.target) : null,
        locations: [],
        diffs: [],
        exitCode: null,
        startedAt: at,
        endedAt: at,
      };
      const item = hooks.addStep(step);
      const picture = optStr(u.picture);
      if (picture) {
        item.parts.push({ kind: 'picture', where: state.address, image: picture, at });
        record(state).picture = picture;
      }
      if (!state.actions) {
        const line: BrowserLine = { dot: null, icon: 'cursor', bold: '', rest: '' };
        record(state).lines.push(line);
        state.actions = { line, count: 0, pictures: 0 };
      }
      state.actions.count++;
      if (picture) state.actions.pictures++;
      state.actions.line.bold = actionsText(state.actions.count, state.actions.pictures);
      return;
    }
    case 'tab_shared': {
      const rec = record(state);
      const site = str(u.site);
      rec.site = site;
      rec.grant = 'session';
      rec.inUse = true;
      addLine(state, { dot: 'ok', icon: 'globe', bold: 'You shared a tab', rest: `on ${site}` });
      return;
    }
    case 'tab_released':
      record(state).inUse = false;
      addLine(state, { dot: null, icon: 'stop', bold: u.by_owner === true ? 'You stopped it' : 'Stopped using the tab', rest: '' });
      return;
  }
}

