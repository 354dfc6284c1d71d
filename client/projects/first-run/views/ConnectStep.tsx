// Connect a machine: a join token once, the lines to run with it, and listening until it joins.
import { useEffect, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { CopyButton } from '../../../core/account/CopyButton.tsx';
import { useRunnerInstaller } from '../../../agents/machines/views/use-runner-installer.ts';
import type { JoinToken, Machine } from '../../../agents/machines/rules/index.ts';
import { shortHome } from '../../shared/project-rules.ts';
import { BUILD_NOTE, commandLines, CONNECT_LEAD, CONNECT_TITLE, detailsLine, listeningLine, NO_AGENT_ON_IT, NO_SHARES, OFFLINE_DETAIL, TOKEN_FAILED } from '../rules/connect.ts';
import { anotherJoined, connectedMachine, type RunMachine } from '../rules/pick.ts';
import { failure } from './failure.ts';
import type { StepProps } from './guide-context.ts';
import { Actions, StepHead } from './StepHead.tsx';

// While listening the list is read more often than every 10 s, so the step moves on soon after the join.
const LISTEN_MS = 2_000;

export function ConnectStep({ me, mine, machinesError, reloadMachines, next }: StepProps) {
  const installer = useRunnerInstaller();
  const [token, setToken] = useState<JoinToken | null>(null);
  const [tokenError, setTokenError] = useState<string | null>(null);
  const [round, setRound] = useState(0);
  const [before, setBefore] = useState<Set<string> | null>(null);
  const [now, setNow] = useState(() => Date.now());

  const own = (mine ?? []) as unknown as RunMachine[];
  const listening = mine !== null && !anotherJoined(own, before);
  const reload = useRef(reloadMachines);
  reload.current = reloadMachines;

  // A token is made when listening starts and on "New command", not for a machine already there.
  useEffect(() => {
    if (!listening) return;
    let live = true;
    setToken(null);
    setTokenError(null);
    api.newJoinToken().then(
      (t) => {
        if (!live) return;
        setNow(Date.now());
        setToken(t as unknown as JoinToken);
      },
      (e: unknown) => live && setTokenError(failure(e, TOKEN_FAILED)),
    );
    return () => {
      live = false;
    };
  }, [round, listening]);

  useEffect(() => {
    if (!listening) return;
    const ticker = setInterval(() => setNow(Date.now()), 1000);
    const reader = setInterval(() => reload.current(), LISTEN_MS);
    return () => {
      clearInterval(ticker);
      clearInterval(reader);
    };
  }, [listening]);

  if (mine === null) {
    return (
      <section className="fr-step-body">
        <StepHead n={2} title={CONNECT_TITLE} lead={CONNECT_LEAD} />
        <p className="fr-state">{machinesError ?? 'Looking for your machines'}</p>
      </section>
    );
  }

  if (listening) {
    const lines = token && installer ? commandLines(installer.command, installer.build, token) : [];
    return (
      <section className="fr-step-body">
        <StepHead n={2} title={CONNECT_TITLE} lead={CONNECT_LEAD} />
        {tokenError ? (
          <p className="err" role="alert">
            {tokenError}
          </p>
        ) : lines.length === 0 ? (
          <p className="fr-state">Making a join token.</p>
        ) : (
          <div className="fr-lines">
            {lines.map((line, i) => (
              <div key={i} className="fr-line">
                <code aria-label={i === lines.length - 1 ? 'Command to run' : 'Command to build the runner'}>{line}</code>
                <CopyButton text={line} />
              </div>
            ))}
            {installer && !installer.command && <p className="hint">{BUILD_NOTE}</p>}
          </div>
        )}
        <div className="fr-listen" role="status">
          <span className="fr-pulse" aria-hidden />
          <div>
            <strong>Listening for your machine</strong>
            <span className="hint">{listeningLine(token?.expires_at ?? null, now)}</span>
          </div>
          <button type="button" className="btn sm" onClick={() => setRound((r) => r + 1)}>
            New command
          </button>
        </div>
        <p className="hint">Windows is not supported yet.</p>
        <Actions>
          {before ? (
            <button type="button" className="btn" onClick={() => setBefore(null)}>
              Back
            </button>
          ) : (
            <button type="button" className="btn" onClick={next}>
              Do it later
            </button>
          )}
          <button type="button" className="btn pri" disabled>
            Continue
          </button>
        </Actions>
      </section>
    );
  }

  const shown = connectedMachine(own, before) as unknown as Machine;
  const owner = shown.owner && shown.owner.id !== me.user.id ? shown.owner.display_name : null;
  return (
    <section className="fr-step-body">
      <StepHead n={2} title={CONNECT_TITLE} lead={CONNECT_LEAD} />
      <div className="fr-machine">
        <div className="fr-machine-head">
          <span className={`pill ${shown.online ? 'run' : 'off'}`}>
            <span className="dot" />
            {shown.online ? 'online' : 'offline'}
          </span>
          <h2>{shown.online ? `${shown.name} is connected` : `${shown.name} is offline`}</h2>
        </div>
        <p className="hint">{shown.online ? detailsLine(shown) : OFFLINE_DETAIL}</p>
        <h3>Agents</h3>
        {shown.agents.length === 0 ? (
          <p className="hint">{NO_AGENT_ON_IT}</p>
        ) : (
          <ul className="fr-chips">
            {shown.agents.map((a) => (
              <li key={a.id}>
                <span>{a.name}</span>
                <span className="hint">{a.added ? 'added' : 'found'}</span>
              </li>
            ))}
          </ul>
        )}
        <h3>Folders it shares</h3>
        {shown.shares.length === 0 ? (
          <p className="hint">{NO_SHARES}</p>
        ) : (
          <ul className="fr-folders">
            {shown.shares.map((f) => (
              <li key={f}>
                <code>{shortHome(f)}</code>
              </li>
            ))}
          </ul>
        )}
        {owner && (
          <>
            <h3>Whose it is</h3>
            <p>{owner}</p>
          </>
        )}
      </div>
      <Actions>
        <button
          type="button"
          className="btn"
          onClick={() => {
            setBefore(new Set(own.map((m) => m.id)));
            setRound((r) => r + 1);
          }}
        >
          Connect another
        </button>
        <button type="button" className="btn pri" onClick={next}>
          Continue
        </button>
      </Actions>
    </section>
  );
}
