// Setting up the GitHub webhook: one set-up call, the four steps with the address and the secret shown
// this once, then the hook's state read every 3 seconds until GitHub's ping has come.
import { useEffect, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { messageOf } from '../../../core/account/use-load.ts';
import { Dialog } from '../../../core/ui/Dialog.tsx';
import { readGithubHook, readGithubSetUp, type GithubState } from '../model/hooks.ts';
import { CopyField } from './CopyField.tsx';

export const PING_POLL_MS = 3000;

interface Props {
  projectId: string;
  projectName: string;
  repository: string | null;
  onClose: () => void;
}

export function GithubSetUpDialog({ projectId, projectName, repository, onClose }: Props) {
  const [made, setMade] = useState<{ url: string | null; secret: string | null } | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [state, setState] = useState<GithubState>('waiting');
  const asked = useRef(false);

  useEffect(() => {
    // Once per dialog: a second set-up would make the first secret stop working.
    if (asked.current) return;
    asked.current = true;
    api.setUpGithubHook(projectId).then(
      (answer) => {
        const read = readGithubSetUp(answer);
        setMade({ url: read.url, secret: read.secret });
        setState(read.hook.state);
      },
      (err: unknown) => setFailure(messageOf(err, 'The webhook could not be set up.')),
    );
  }, [projectId]);

  useEffect(() => {
    if (!made || state === 'receiving') return;
    let live = true;
    const timer = setInterval(() => {
      api.githubHook(projectId).then(
        (answer) => live && setState(readGithubHook(answer).state),
        () => {},
      );
    }, PING_POLL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [made, state, projectId]);

  const status =
    state === 'receiving'
      ? { title: 'GitHub\u2019s ping came', text: 'It is receiving. Turn on \u201cWhen a pull request opens\u201d in a bot\u2019s Triggers.', tone: 'run' }
      : state === 'failed'
        ? { title: 'GitHub\u2019s delivery was refused', text: 'Check the secret on GitHub is the one above.', tone: 'fail' }
        : { title: 'Waiting for GitHub\u2019s ping', text: 'GitHub sends one when you add the webhook. This turns to Receiving then.', tone: 'warn' };

  return (
    <Dialog
      title={`Set up ${projectName}'s webhook`}
      size="md"
      onClose={onClose}
      footer={
        <>
          <p className="adm-foot muted">Bots comment and push with the gh sign-in on their machine, not through this.</p>
          <button type="button" className="btn pri" onClick={onClose}>
            Close
          </button>
        </>
      }
    >
      <p className="adm-lead">Add it to {repository ?? 'the repository'} on GitHub. You need to be an admin of that repository there.</p>
      {failure ? (
        <p className="err" role="alert">
          {failure}
        </p>
      ) : (
        <>
          <ol className="adm-steps">
            <li>On GitHub, open the repository's Settings, Webhooks, Add webhook</li>
            <li>
              Payload URL
              <CopyField label="Payload URL" value={made?.url ?? null} placeholder="Making one" />
            </li>
            <li>
              Content type application/json with this secret
              <CopyField label="Secret" value={made?.secret ?? null} placeholder="Making one" />
              <span className="adm-hint">Shown here once. Setting it up again makes a new one, and the old one stops working.</span>
            </li>
            <li>Let me select individual events: Pull requests, Pull request reviews, Check runs and Pushes</li>
          </ol>
          {made && (
            <div className={`adm-wait ${status.tone}`} role="status">
              <strong>{status.title}</strong>
              <span>{status.text}</span>
            </div>
          )}
        </>
      )}
    </Dialog>
  );
}
