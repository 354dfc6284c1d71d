// A project's Environment page: the setup command and its time limit, the secrets new sessions get,
// the person's own defaults for new sessions, and the last runs of the setup.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { PageHead, Section } from '../../../core/account/PageHead.tsx';
import type { PlaceProps } from '../../../core/frame/place-registry.ts';
import { eventFilters } from '../../../core/loaders/filters.ts';
import { useProjectLoader } from '../../../core/loaders/use-project-loader.ts';
import { ServerError } from '../../../core/http/server-error.ts';
import { relativeTime } from '../../../core/format/time.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { routes } from '../../../core/routes/builders.ts';
import { notice } from '../../../core/ui/notice.ts';
import { prefs } from '../../../core/prefs/preferences.ts';
import {
  parseEnvironment,
  RESULT_WORDS,
  runsEmptyText,
  sessionSecretsChange,
  sessionSecretsChoice,
  sessionSecretsHint,
  setupSave,
  tookText,
  type EnvironmentModel,
  type SessionSecrets,
} from '../model/environment.ts';
import '../../../assets/styles/secrets.css';

const SAVE_FAILED = 'Could not save that.';
const failed = (err: unknown) => (err instanceof ServerError && err.message ? err.message : SAVE_FAILED);

export function EnvironmentPage({ project, workspace }: PlaceProps) {
  const projectId = project?.id ?? null;
  const env = useProjectLoader(projectId, () => api.environment(projectId!).then(parseEnvironment), eventFilters.environment);
  const [error, setError] = useState<string | null>(null);
  if (!project) return null;
  const m = env.data;
  const readOnly = project.status === 'archived' ? 'This project is archived, so its settings are read only.' : m && !m.mayChange ? 'Only an admin of this project or of the workspace changes this.' : null;
  const change = (changes: object, toast?: string) => {
    setError(null);
    api.changeEnvironment(project.id, changes).then(
      () => {
        if (toast) notice({ title: toast });
        void env.reload();
      },
      (e: unknown) => setError(failed(e)),
    );
  };
  return (
    <div className="acct-page sec-page">
      <PageHead title="Environment" error={env.error ?? error} />
      {readOnly && <div className="acct-note">{readOnly}</div>}
      {!m ? (
        !env.error && <p className="muted">Reading the environment</p>
      ) : (
        <>
          <SetupSection m={m} disabled={readOnly !== null} onSave={change} />
          <Section title="Secrets a session gets" about="New sessions, bot runs and mentioned agents start with these. Prod is never a default.">
            <div className="sec-envs" role="radiogroup" aria-label="Secrets a session gets">
              {(
                [
                  ['dev', 'Dev'],
                  ['preview', 'Preview'],
                  ['none', 'None'],
                ] as [SessionSecrets, string][]
              ).map(([value, label]) => (
                <button
                  key={value}
                  type="button"
                  role="radio"
                  aria-checked={sessionSecretsChoice(m) === value}
                  className={`btn sm${sessionSecretsChoice(m) === value ? ' on' : ''}`}
                  disabled={readOnly !== null}
                  onClick={() => sessionSecretsChoice(m) !== value && change(sessionSecretsChange(value))}
                >
                  {label}
                </button>
              ))}
            </div>
            <p className="muted">
              {sessionSecretsHint(m)} Prod is asked for and approved with a passkey.
            </p>
          </Section>
          <YourSessions />
          <Section title="Last runs of the setup" about="shown as a step in each session’s Terminal">
            <table className="acct-table">
              <thead>
                <tr>
                  <th>When</th>
                  <th>Session</th>
                  <th>Took</th>
                  <th>Result</th>
                </tr>
              </thead>
              <tbody>
                {m.lastRuns.length === 0 && (
                  <tr>
                    <td colSpan={4} className="acct-quiet">
                      {runsEmptyText(m)}
                    </td>
                  </tr>
                )}
                {m.lastRuns.map((r) => (
                  <tr key={r.sessionId} className="sec-run" tabIndex={0} onClick={() => navigate(routes.session(workspace.slug, project.key, r.sessionId))} onKeyDown={(e) => e.key === 'Enter' && navigate(routes.session(workspace.slug, project.key, r.sessionId))}>
                    <td>{relativeTime(r.startedAt)}</td>
                    <td>
                      {r.sessionTitle} <span className="muted">{r.machineName}</span>
                    </td>
                    <td>{tookText(r.seconds)}</td>
                    <td>
                      <span className={`pill ${r.result === 'passed' ? 'run' : r.result === 'running' ? 'plain' : 'warn'}`}>{RESULT_WORDS[r.result]}</span>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </Section>
        </>
      )}
    </div>
  );
}

function SetupSection({ m, disabled, onSave }: { m: EnvironmentModel; disabled: boolean; onSave: (changes: object, toast?: string) => void }) {
  const [draft, setDraft] = useState(m.setupCommand);
  const [minutes, setMinutes] = useState(m.setupMinutes);
  useEffect(() => setDraft(m.setupCommand), [m.setupCommand]);
  useEffect(() => setMinutes(m.setupMinutes), [m.setupMinutes]);
  const save = () => {
    const s = setupSave(m.setupCommand, draft);
    if (s) onSave({ setup_command: s.setup_command }, s.toast);
  };
  const release = () => minutes !== m.setupMinutes && onSave({ setup_minutes: minutes });
  return (
    <>
      <Section title="Setup command" about="Runs in each new session’s folder before the agent starts, through the machine’s shell, with the session’s secrets.">
        <textarea
          className="inp mono sec-setup"
          aria-label="Setup command"
          rows={4}
          maxLength={4000}
          value={draft}
          disabled={disabled}
          placeholder={'# runs in the worktree\nnpm ci'}
          spellCheck={false}
          onChange={(e) => setDraft(e.target.value)}
          onBlur={save}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
              e.preventDefault();
              e.currentTarget.blur();
            } else if (e.key === 'Escape') {
              setDraft(m.setupCommand);
              // The edit is dropped, so leaving the box saves nothing.
              requestAnimationFrame(() => (e.target as HTMLTextAreaElement).blur());
            }
          }}
        />
        <p className="muted">A continued session and the composer run none.</p>
      </Section>
      <Section title="Time limit" about="A command that runs longer is ended; the agent is told and starts anyway.">
        <div className="sec-slider">
          <input
            type="range"
            min={1}
            max={60}
            step={1}
            list="sec-minute-marks"
            aria-label="Time limit in minutes"
            value={minutes}
            disabled={disabled}
            onChange={(e) => setMinutes(Number(e.target.value))}
            onPointerUp={release}
            onKeyUp={release}
          />
          <datalist id="sec-minute-marks">
            {[1, 15, 30, 45, 60].map((v) => (
              <option key={v} value={v} />
            ))}
          </datalist>
          <span className="sec-minutes">{minutes} min</span>
        </div>
      </Section>
    </>
  );
}

function YourSessions() {
  const [planFirst, setPlanFirst] = useState(() => prefs.sessionPlanFirst());
  const [draftPr, setDraftPr] = useState(() => prefs.sessionDraftPr());
  const row = (label: string, about: string, on: boolean, set: (v: boolean) => void, keep: (v: boolean) => void) => (
    <label className="sec-switch">
      <input
        type="checkbox"
        role="switch"
        checked={on}
        onChange={(e) => {
          set(e.target.checked);
          keep(e.target.checked);
        }}
      />
      <span>
        <strong>{label}</strong>
        <span className="muted">{about}</span>
      </span>
    </label>
  );
  return (
    <Section title="Your new sessions" about="kept in this browser">
      {row('Plan first, then build', 'The agent writes a short plan and waits for you to say go before it changes a file.', planFirst, setPlanFirst, (v) => prefs.setSessionPlanFirst(v))}
      {row('Open a draft pull request when done', 'When the work is done and the tests pass, the agent pushes its branch and opens a draft pull request.', draftPr, setDraftPr, (v) => prefs.setSessionDraftPr(v))}
      <p className="muted">
        <strong>Branch</strong> A new branch. Each session works on a new branch of the project's folder, from what is checked out there.
      </p>
    </Section>
  );
}
