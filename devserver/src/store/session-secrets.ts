// What a session's machine is given of the project's secrets: the values for its environment with
// each turn, the setup command for a new session's first turn, and the locked values an approval
// opens. Values travel only on the runner channel; the answers of the API never carry one.
import { approvalUsed, openApprovals, type SecretRequestRecord } from './asks.ts';
import type { StoreCore } from './core.ts';
import { machineOf, runnerLink } from './machines.ts';
import { environmentOf, isEnvironment, recordSetupRun, valuesFor, type SetupResult } from './project-secrets.ts';
import { recordOf, sessionById } from './sessions.ts';

/**
 * The session's values now: its environment's open secrets and what its open approvals add. Handing
 * them out marks them used (and starts an approval's hour again); `peek` only looks.
 */
export function sessionValues(core: StoreCore, sessionId: string, peek = false): Record<string, string> {
  const session = sessionById(core, sessionId);
  if (!session) return {};
  const record = recordOf(session);
  const environment = record.environment;
  if (!isEnvironment(environment)) return {};
  if (environment !== 'prod' && environmentOf(core, session.project_id).no_secrets) return {};
  const approvals = openApprovals(core, session.id).filter((r) => r.environment === environment);
  const opened = approvals.length ? { every: approvals.some((r) => r.every), names: approvals.flatMap((r) => r.names) } : null;
  const values = valuesFor(core, session.project_id, environment, opened, peek ? null : { session_id: session.id, owner: record.owner });
  if (!peek) for (const approval of approvals) approvalUsed(core, approval);
  return values;
}

/** A turn message as the runner gets it: with the session's secrets and, first, the setup to run. */
export function withSecrets(core: StoreCore, message: Record<string, unknown>): Record<string, unknown> {
  const session = message.session as { id?: unknown; folder?: unknown; continues?: unknown } | undefined;
  if (typeof session?.id !== 'string') return message;
  const found = sessionById(core, session.id);
  if (!found) return message;
  const env = environmentOf(core, found.project_id);
  const fresh = message.first === true && !session.continues && (message.resumes ?? 0) === 0 && session.folder !== '';
  return {
    ...message,
    secrets: sessionValues(core, session.id),
    setup: fresh && env.setup_command !== '' ? { command: env.setup_command, minutes: env.setup_minutes } : null,
  };
}

/** Tells the turn that waits on a secrets ask how it was answered, with the values it opened. */
export function tellSecretsAnswer(core: StoreCore, request: SecretRequestRecord): void {
  if (!request.ask_id) return;
  const session = sessionById(core, request.session_id);
  const machine = session ? recordOf(session).machine : null;
  if (!session || !machine) return;
  const approved = request.state === 'approved';
  runnerLink(core)?.send(machine.id, {
    type: 'secrets_answer',
    session_id: session.id,
    ask_id: request.ask_id,
    state: request.state,
    secrets: approved ? sessionValues(core, session.id) : {},
  });
}

const RESULTS: ReadonlySet<string> = new Set(['running', 'passed', 'failed', 'ran_too_long', 'did_not_start']);

/** The runner reports a setup run (when it starts and when it ends). */
export function setupRan(core: StoreCore, machineId: string, message: Record<string, unknown>): void {
  const session = typeof message.session_id === 'string' ? sessionById(core, message.session_id) : undefined;
  const record = session ? recordOf(session) : null;
  if (!session || !record || record.machine?.id !== machineId) return;
  const result = typeof message.result === 'string' && RESULTS.has(message.result) ? (message.result as SetupResult) : 'failed';
  const seconds = typeof message.seconds === 'number' && Number.isFinite(message.seconds) ? Math.max(0, Math.round(message.seconds)) : 0;
  recordSetupRun(core, session.project_id, {
    session_id: session.id,
    session_title: record.title,
    machine_name: machineOf(core, machineId)?.name ?? record.machine?.name ?? '',
    started_at: typeof message.started_at === 'string' && !Number.isNaN(Date.parse(message.started_at)) ? message.started_at : core.now(),
    seconds,
    result,
  });
}
