// The Environment page's data and words, without React.
import { counted } from '../../../core/format/words.ts';

export type SetupResult = 'running' | 'passed' | 'failed' | 'ran_too_long' | 'did_not_start';

export interface SetupRun {
  sessionId: string;
  sessionTitle: string;
  machineName: string;
  startedAt: string;
  seconds: number;
  result: SetupResult;
}

export interface EnvironmentModel {
  setupCommand: string;
  setupMinutes: number;
  defaultEnvironment: 'dev' | 'preview';
  noSecrets: boolean;
  defaultSecrets: number;
  mayChange: boolean;
  lastRuns: SetupRun[];
}

const RESULTS: readonly SetupResult[] = ['running', 'passed', 'failed', 'ran_too_long', 'did_not_start'];

export function parseEnvironment(answer: unknown): EnvironmentModel {
  const a = (answer && typeof answer === 'object' ? answer : {}) as Record<string, unknown>;
  const minutes = typeof a.setup_minutes === 'number' ? Math.min(60, Math.max(1, Math.round(a.setup_minutes))) : 10;
  return {
    setupCommand: typeof a.setup_command === 'string' ? a.setup_command : '',
    setupMinutes: minutes,
    defaultEnvironment: a.default_environment === 'preview' ? 'preview' : 'dev',
    noSecrets: a.no_secrets === true,
    defaultSecrets: typeof a.default_secrets === 'number' ? a.default_secrets : 0,
    mayChange: a.may_change === true,
    lastRuns: (Array.isArray(a.last_runs) ? a.last_runs : []).map((raw) => {
      const r = (raw ?? {}) as Record<string, unknown>;
      return {
        sessionId: String(r.session_id ?? ''),
        sessionTitle: String(r.session_title ?? ''),
        machineName: String(r.machine_name ?? ''),
        startedAt: String(r.started_at ?? ''),
        seconds: typeof r.seconds === 'number' ? r.seconds : 0,
        result: RESULTS.includes(r.result as SetupResult) ? (r.result as SetupResult) : 'failed',
      };
    }),
  };
}

export type SessionSecrets = 'dev' | 'preview' | 'none';

export function sessionSecretsChoice(m: EnvironmentModel): SessionSecrets {
  return m.noSecrets ? 'none' : m.defaultEnvironment;
}

/** What `changeEnvironment` gets for a choice of "Secrets a session gets". */
export function sessionSecretsChange(choice: SessionSecrets): { no_secrets: boolean; default_environment?: 'dev' | 'preview' } {
  return choice === 'none' ? { no_secrets: true } : { no_secrets: false, default_environment: choice };
}

export function sessionSecretsHint(m: EnvironmentModel): string {
  if (m.noSecrets) return 'New sessions get no secrets.';
  return `${counted(m.defaultSecrets, m.defaultEnvironment === 'preview' ? 'Preview secret' : 'Dev secret')} today.`;
}

export function tookText(seconds: number): string {
  return seconds < 60 ? `${Math.round(seconds)} s` : `${Math.round(seconds / 60)} min`;
}

export const RESULT_WORDS: Record<SetupResult, string> = {
  running: 'running',
  passed: 'passed',
  failed: 'failed',
  ran_too_long: 'ran too long',
  did_not_start: 'did not start',
};

export function runsEmptyText(m: EnvironmentModel): string {
  return m.setupCommand.trim() === '' ? 'There is no setup command, so sessions start without one.' : 'No session has run the setup yet.';
}

/** The setup box saves only a real change; an emptied box removes the command. */
export function setupSave(before: string, draft: string): { setup_command: string; toast: string } | null {
  if (draft === before) return null;
  if (draft.trim() === '' && before.trim() === '') return null;
  return draft.trim() === '' ? { setup_command: '', toast: 'Setup command removed' } : { setup_command: draft, toast: 'Setup command saved' };
}
