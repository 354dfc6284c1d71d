// A pull-request watch that needs its owner, as an inbox card: its machine is off, or its rounds of
// fixes are used up.
import { isObject, num, str } from '../../sessions/fold/wire.ts';

export interface WatchAskItem {
  sessionId: string;
  project: string;
  /** `review`, or a failed check. */
  kind: string;
  /** The reviewer, or the check's name. */
  about: string | null;
  number: number;
  task: string | null;
  machine: string | null;
  machineOnline: boolean;
  /** `waiting` while its machine is off; otherwise its rounds are used up. */
  state: string;
  ended: boolean;
  rounds: number;
  agent: string;
  at: string;
}

export function readWatchAsk(value: unknown): WatchAskItem | null {
  if (!isObject(value)) return null;
  const number = num(value.number);
  const sessionId = str(value.session_id);
  if (number === null || !sessionId) return null;
  const task = isObject(value.task) ? str(value.task.key) : str(value.task);
  const project = isObject(value.project) ? str(value.project.name) || str(value.project.id) : str(value.project);
  return {
    sessionId,
    project,
    kind: str(value.kind),
    about: str(value.about) || null,
    number,
    task: task || null,
    machine: str(value.machine) || null,
    machineOnline: value.machine_online === true,
    state: str(value.state),
    ended: value.ended === true,
    rounds: num(value.rounds) ?? 0,
    agent: str(value.agent),
    at: str(value.at),
  };
}

const WORDS = ['no', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];

/** "no", "one" … "nine", digits from 10. */
export function roundsInWords(n: number): string {
  return n >= 0 && n < 10 ? WORDS[n] : String(n);
}

export type WatchAction = 'stop' | 'another-machine' | 'open' | 'more';

export interface WatchAskCard {
  pill: 'Pull request';
  title: string;
  text: string;
  line: string | null;
  chips: string[];
  actions: { id: WatchAction; label: string; disabled: boolean; tip: string | null }[];
}

export const ANOTHER_MACHINE_TIP = 'Moving a session to another machine is not built yet';
export const ACTION_FAILED = 'That did not go through.';

export function watchAskCard(item: WatchAskItem): WatchAskCard {
  const n = `#${item.number}`;
  const review = item.kind === 'review';
  const machine = item.machine ?? 'its machine';
  const chips = [
    ...(item.task ? [item.task] : []),
    n,
    ...(item.machine ? [`${item.machine}${item.machineOnline ? '' : ', off'}`] : []),
  ];
  if (item.state === 'waiting') {
    const what = review ? `${item.about || 'Someone'} asked for changes on ${n}.` : `${item.about ?? 'A check'} failed on ${n}.`;
    const off = item.ended ? `Its session ended and your machine ${machine} is off` : `Your machine ${machine} is off`;
    return {
      pill: 'Pull request',
      title: review ? `Review asked on ${n}, and its session can\u2019t start` : `${n} failed a check, and its session can\u2019t start`,
      text: `${what} ${off}, so it waits until ${machine} is back.`,
      line: item.ended ? `It carries on in a new session when ${machine} comes back.` : `It goes on when ${machine} comes back.`,
      chips,
      actions: [
        { id: 'stop', label: 'Stop watching', disabled: false, tip: null },
        { id: 'another-machine', label: 'Use another machine', disabled: true, tip: ANOTHER_MACHINE_TIP },
      ],
    };
  }
  const again = review ? `${item.about || 'someone'} asks for changes again` : `${item.about ?? 'a check'} fails again`;
  return {
    pill: 'Pull request',
    title: review ? `${n} got another review ask` : `${n} failed its checks again`,
    text: `Your session${item.task ? ` on ${item.task}` : ''} took on ${roundsInWords(item.rounds)} rounds of fixes and ${again}. It stopped so it does not go round in circles.`,
    line: null,
    chips,
    actions: [
      { id: 'stop', label: 'Stop watching', disabled: false, tip: null },
      { id: 'open', label: 'Open the session', disabled: false, tip: null },
      { id: 'more', label: 'Let it try 3 more', disabled: false, tip: null },
    ],
  };
}

