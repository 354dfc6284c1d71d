// Join or create: a person in no workspace names one, or waits for an admin to add them. The user
// is read again every 10 seconds, so a workspace someone adds them to opens by itself.
import { useEffect, useState, type FormEvent } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import type { Workspace } from '../../../core/api/types.ts';
import type { FullScreenProps } from '../../../core/frame/place-registry.ts';
import { firstName } from '../../../core/format/people.ts';
import { pollIntervals } from '../../../core/loaders/polling.ts';
import { routes } from '../../../core/routes/builders.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { useSession } from '../../../core/signin/index.ts';
import { TitleBar } from '../../../desktop/TitleBar.tsx';
import { Logo } from '../../../desktop/Logo.tsx';
import { ConfirmBanner } from './ConfirmBanner.tsx';
import { failure } from './failure.ts';
import '../../../assets/styles/first-run.css';

export const NAME_MAX = 80;

export function WorkspaceSetup({ me }: FullScreenProps) {
  const session = useSession();
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const refresh = session.refresh;

  useEffect(() => {
    const timer = setInterval(() => void refresh(), pollIntervals.meWithoutWorkspace);
    return () => clearInterval(timer);
  }, [refresh]);

  const trimmed = name.trim();
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!trimmed || busy) return;
    setBusy(true);
    setError(null);
    try {
      const made = (await api.createWorkspace(trimmed)) as Workspace;
      await refresh();
      navigate(routes.workspace(made.slug));
    } catch (e) {
      setError(failure(e, 'Could not create the workspace.'));
      setBusy(false);
    }
  };

  return (
    <div className="fr-page">
      <TitleBar />
      <main className="fr-setup">
        <div className="si-mark">
          <Logo size={28} />
          <span>Dovrel Dore</span>
        </div>
        <ConfirmBanner me={me} />
        <form className="fr-setup-card" onSubmit={submit} noValidate aria-busy={busy}>
          <p className="fr-kicker">{`Welcome, ${firstName(me.user.display_name) || me.user.email}`}</p>
          <h1>Name your team’s workspace</h1>
          <p className="fr-lead">A workspace holds your team: its projects, people, machines and bots. Most teams use the company’s name.</p>
          <div className="field">
            <label htmlFor="fr-ws-name">Workspace name</label>
            <input
              id="fr-ws-name"
              className="inp"
              value={name}
              maxLength={NAME_MAX}
              placeholder="Your team’s name"
              autoFocus
              onChange={(e) => setName(e.target.value)}
            />
            <span className="hint">You can rename it in Settings at any time.</span>
          </div>
          {error && (
            <p className="err" role="alert">
              {error}
            </p>
          )}
          <button type="submit" className="btn pri lg wide" disabled={!trimmed || busy}>
            {trimmed ? `Create ${trimmed}` : 'Create workspace'}
          </button>
          <div className="fr-or" aria-hidden>
            <span>or</span>
          </div>
          <div className="fr-join">
            <strong>Joining a team that already uses Dovrel Dore?</strong>
            <p>{`Ask its admin to add ${me.user.email}. Their workspace opens here as soon as they do.`}</p>
          </div>
        </form>
        <p className="fr-foot">
          {`Signed in as ${me.user.email}. `}
          <button type="button" className="fr-link" onClick={() => void session.signOut()}>
            Sign out
          </button>
        </p>
      </main>
    </div>
  );
}
