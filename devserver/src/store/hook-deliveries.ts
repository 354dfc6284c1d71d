// A delivery to a hook's address. The signature is checked against the raw bytes before anything
// reads the body; a delivery that fails the check is refused and logged unsigned; one whose id came
// before is refused and not counted again; a good one is read, logged, tells the code host, and starts
// the bots that watch for it.
import { createHash } from 'node:crypto';
import type { StoreCore } from './core.ts';
import { startBotsWatching } from './hook-bots.ts';
import { cleanLine, HOOK_HEADERS, readDelivery, type HookKind, type PullNews } from './hook-payloads.ts';
import { openHookSecret } from './hook-secrets.ts';
import { checkSignature } from './hook-signature.ts';
import { githubEvent, logDelivery, serviceEvent, type HookTarget } from './hooks.ts';
import { projectById } from './projects.ts';
import { closePull, mergePull, moveCheck, pullOf } from './pulls.ts';
import type { Project } from './types.ts';

export interface DeliveryRequest {
  header(name: string): string | undefined;
  body: Uint8Array;
}

export interface DeliveryAnswer {
  status: 200 | 400 | 401 | 404 | 409 | 413;
  code: string;
  message: string;
  started?: string[];
}

const NAMES: Record<HookKind, string> = { github: 'GitHub', sentry: 'Sentry', linear: 'Linear' };

function tell(core: StoreCore, project: Project, target: HookTarget, last: string | null): void {
  if (target.kind === 'github') githubEvent(core, project, last);
  else serviceEvent(core, project, target.kind, last);
}

function arrived(target: HookTarget, request: DeliveryRequest): string {
  const event = cleanLine(request.header(HOOK_HEADERS[target.kind].event), 60).replace(/_/g, ' ');
  return event ? `${event[0].toUpperCase()}${event.slice(1)} delivery` : `Delivery from ${NAMES[target.kind]}`;
}

/** A body over the limit, refused from its declared length or as soon as it ran past it. */
export function refuseOversized(core: StoreCore, target: HookTarget, request: Omit<DeliveryRequest, 'body'>, limit: number): DeliveryAnswer {
  const project = projectById(core, target.hook.project_id);
  if (!project) return { status: 404, code: 'not_found', message: 'There is no webhook at this address.' };
  const megabytes = Math.round(limit / (1024 * 1024));
  logDelivery(core, target.hook, {
    words: arrived(target, { ...request, body: new Uint8Array() }),
    started: [],
    outcome: `Refused: larger than ${megabytes} MB.`,
    signed: false,
  });
  tell(core, project, target, null);
  return { status: 413, code: 'too_large', message: `A delivery may be at most ${megabytes} MB.` };
}

export function receiveDelivery(core: StoreCore, target: HookTarget, request: DeliveryRequest): DeliveryAnswer {
  const project = projectById(core, target.hook.project_id);
  if (!project) return { status: 404, code: 'not_found', message: 'There is no webhook at this address.' };
  const headers = HOOK_HEADERS[target.kind];
  const hook = target.hook;

  const secret = hook.secret ? openHookSecret(core, target.kind, hook.project_id, hook.secret) : null;
  if (secret === null) {
    const lost = hook.secret !== null;
    const outcome = lost ? 'Refused: its secret could not be read. Set it up again.' : 'Refused: no secret is saved yet.';
    if (lost && target.kind !== 'github') {
      target.hook.secret = null;
      target.hook.state = 'needs_secret';
    }
    logDelivery(core, hook, { words: arrived(target, request), started: [], outcome, signed: false });
    tell(core, project, target, null);
    return { status: 409, code: 'no_secret', message: outcome };
  }

  const check = checkSignature(secret, request.body, request.header(headers.signature), headers.prefix);
  if (check !== 'good') {
    const reason = check === 'missing' ? 'It carried no signature.' : 'Its signature did not match the secret.';
    hook.state = 'failed';
    hook.failed = reason;
    logDelivery(core, hook, { words: arrived(target, request), started: [], outcome: `Refused. ${reason}`, signed: false });
    tell(core, project, target, null);
    return { status: 401, code: 'bad_signature', message: reason };
  }

  // Only signed deliveries are remembered, so an unsigned request cannot spend a real delivery's id.
  const id = cleanLine(request.header(headers.id), 120) || `sha256:${createHash('sha256').update(request.body).digest('hex')}`;
  if (hook.seen[id] !== undefined) return { status: 409, code: 'replayed', message: 'This delivery came before; it is counted once.' };
  hook.seen[id] = core.now();

  let payload: Record<string, unknown>;
  try {
    const parsed: unknown = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(request.body));
    if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) throw new Error('not an object');
    payload = parsed as Record<string, unknown>;
  } catch {
    logDelivery(core, hook, { words: arrived(target, request), started: [], outcome: 'Refused: its body is not a JSON object.', signed: true });
    tell(core, project, target, null);
    return { status: 400, code: 'bad_request', message: 'The delivery is not a JSON object.' };
  }

  const read = readDelivery(target.kind, cleanLine(request.header(headers.event), 60), payload);
  if (target.kind === 'github') {
    if (!target.hook.repository && read.source) target.hook.repository = read.source;
  } else if (!target.hook.source && read.source) {
    target.hook.source = read.source;
  }
  hook.state = 'receiving';
  hook.failed = null;

  const pulled = target.kind === 'github' && read.pull ? tellCodeHost(core, project, read.pull) : null;
  const started = read.trigger ? startBotsWatching(core, { project_id: project.id, service: target.kind, words: read.words, payload }) : [];
  const outcome = started.length > 0 ? null : pulled ?? (read.trigger ? 'No bot watches for it yet.' : 'Nothing to start.');
  logDelivery(core, hook, { words: read.words, started, outcome, signed: true });
  tell(core, project, target, read.words);
  return { status: 200, code: 'ok', message: 'Taken.', started };
}

/** A pull request's end or a check run, told to the code host when it knows that pull request. */
function tellCodeHost(core: StoreCore, project: Project, news: PullNews): string | null {
  if (news.kind === 'closed') {
    const pull = pullOf(core, project.id, news.number);
    if (!pull || pull.state !== 'open') return null;
    if (news.merged) mergePull(core, pull, null);
    else closePull(core, pull, null);
    return `Pull request #${news.number} is ${news.merged ? 'merged' : 'closed'}.`;
  }
  const moved: number[] = [];
  for (const number of news.numbers) {
    const pull = pullOf(core, project.id, number);
    if (!pull || pull.state !== 'open') continue;
    moveCheck(core, pull, news.name, news.status, news.conclusion);
    moved.push(number);
  }
  return moved.length ? `The check of #${moved.join(', #')} moved.` : null;
}
