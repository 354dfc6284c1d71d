// Bring in your team: admins add people by address; everyone else is told who does.
import { useEffect, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { serverAddress } from '../../../core/http/address.ts';
import { signal } from '../../../core/prefs/signals.ts';
import { EmailChips } from '../../shared/EmailChips.tsx';
import { isEmail } from '../../shared/email-chips.ts';
import { addButton, NOT_AN_EMAIL, nonAdminText, PEOPLE_LEAD, readAddMember, resultLine, serverShown, tellThem, type InviteResult } from '../rules/people-step.ts';
import { failure } from './failure.ts';
import type { StepProps } from './guide-context.ts';
import { Actions, SideNotes, StepHead } from './StepHead.tsx';

const NOTES: [string, string][] = [
  ['Members and admins', 'Admins manage people, machines and Prod secrets. Members do the work.'],
  ['Projects can be closed', 'A project can be open to everyone, or only to the people added to it.'],
];

const ROLES = [
  { value: 'member', label: 'Member', note: 'open projects' },
  { value: 'admin', label: 'Admin', note: 'manages people' },
  { value: 'guest', label: 'Guest', note: 'projects they are in' },
] as const;

export function PeopleStep({ me, workspace, facts, addInvited, next }: StepProps) {
  const admin = workspace.role === 'admin';
  const [chips, setChips] = useState<string[]>([]);
  const [role, setRole] = useState<string>('member');
  const [busy, setBusy] = useState(false);
  const [results, setResults] = useState<InviteResult[]>([]);
  const [failed, setFailed] = useState<InviteResult[]>([]);
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const t = setTimeout(() => setCopied(false), 1500);
    return () => clearTimeout(t);
  }, [copied]);

  const head = <StepHead n={4} optional title="Bring in your team" lead={PEOPLE_LEAD} />;
  if (!admin) {
    return (
      <section className="fr-step-body">
        {head}
        <p>{nonAdminText(workspace.name)}</p>
        <SideNotes notes={NOTES} />
        <Actions>
          <button type="button" className="btn pri" onClick={next}>
            Continue
          </button>
        </Actions>
      </section>
    );
  }

  const valid = chips.filter(isEmail);
  const send = async () => {
    if (busy || valid.length === 0) return;
    setBusy(true);
    const done: InviteResult[] = [];
    const bad: InviteResult[] = [];
    for (const chip of chips) {
      if (!isEmail(chip)) {
        bad.push({ kind: 'failed', email: chip, reason: NOT_AN_EMAIL });
        continue;
      }
      try {
        done.push(readAddMember(chip, await api.addMember(workspace.id, chip, role, null)));
      } catch (e) {
        bad.push({ kind: 'failed', email: chip, reason: failure(e, 'They were not added.') });
      }
    }
    setBusy(false);
    setResults((old) => [...old, ...done]);
    setFailed(bad);
    setChips(bad.map((b) => b.email));
    if (done.length > 0) {
      addInvited(done.map((d) => d.email));
      signal('people-changed');
    }
  };

  const invitedOnly = results.filter((r) => r.kind === 'invited').map((r) => r.email);
  const server = serverShown(serverAddress(), location.origin);
  const somethingDone = results.length > 0 || facts.others.length > 0;
  return (
    <section className="fr-step-body">
      {head}
      <div className="fr-form">
        <span className="label">Emails</span>
        <EmailChips chips={chips} onChange={setChips} failed={new Set(failed.map((f) => f.email))} autoFocus disabled={busy} />
        <fieldset className="fr-roles">
          <legend className="label">{`Role in ${workspace.name}`}</legend>
          {ROLES.map((r) => (
            <label key={r.value} className={`fr-role${role === r.value ? ' on' : ''}`}>
              <input type="radio" name="fr-role" value={r.value} checked={role === r.value} onChange={() => setRole(r.value)} />
              <strong>{r.label}</strong>
              <span className="hint">{r.note}</span>
            </label>
          ))}
        </fieldset>
      </div>
      {(failed.length > 0 || chips.some((c) => !isEmail(c))) && (
        <div className="fr-banner warn" role="alert">
          <ul>
            {chips
              .filter((c) => !isEmail(c) && !failed.some((f) => f.email === c))
              .map((c) => (
                <li key={c}>{`${c}: ${NOT_AN_EMAIL}`}</li>
              ))}
            {failed.map((f) => (
              <li key={f.email}>{`${f.email}: ${f.kind === 'failed' ? f.reason : ''}`}</li>
            ))}
          </ul>
        </div>
      )}
      {results.length > 0 && (
        <ul className="fr-results" aria-label="Added">
          {results.map((r) => (
            <li key={r.email}>
              <span className="fr-result-who">
                <strong>{r.kind === 'joined' ? r.name : r.email}</strong>
                <span className="hint">{r.kind === 'joined' ? r.email : resultLine(r)}</span>
              </span>
              <span className={`pill sm ${r.kind === 'joined' ? 'run' : 'plain'}`}>{r.kind === 'joined' ? resultLine(r) : 'joins on sign-up'}</span>
            </li>
          ))}
        </ul>
      )}
      {invitedOnly.length > 0 && !me.sends_email && (
        <div className="fr-banner">
          <strong>Nothing is emailed yet</strong>
          <span>{tellThem(server, invitedOnly, workspace.name)}</span>
          <button
            type="button"
            className="btn sm"
            onClick={() => {
              void navigator.clipboard?.writeText(server).then(() => setCopied(true), () => {});
            }}
          >
            {copied ? 'Copied' : 'Copy the address'}
          </button>
        </div>
      )}
      <SideNotes notes={NOTES} />
      <Actions>
        {!somethingDone && (
          <button type="button" className="btn" onClick={next}>
            Do it later
          </button>
        )}
        <button type="button" className={`btn${somethingDone ? '' : ' pri'}`} disabled={busy || valid.length === 0} onClick={() => void send()}>
          {addButton(valid.length, busy)}
        </button>
        {somethingDone && (
          <button type="button" className="btn pri" onClick={next}>
            Continue
          </button>
        )}
      </Actions>
    </section>
  );
}
