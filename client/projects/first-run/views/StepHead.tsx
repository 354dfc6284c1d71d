// The head of a step: "Step <n> of 6", its title and lead, and the notes beside it.
import type { ReactNode } from 'react';

export function StepHead({ n, optional, title, lead }: { n: number; optional?: boolean; title: string; lead?: ReactNode }) {
  return (
    <header className="fr-head">
      <p className="fr-kicker">{`Step ${n} of 6${optional ? ' · optional' : ''}`}</p>
      <h1>{title}</h1>
      {lead ? <p className="fr-lead">{lead}</p> : null}
    </header>
  );
}

export function SideNotes({ notes }: { notes: readonly [string, string][] }) {
  return (
    <div className="fr-notes">
      {notes.map(([title, text]) => (
        <div key={title} className="fr-note">
          <strong>{title}</strong>
          <span>{text}</span>
        </div>
      ))}
    </div>
  );
}

export function Actions({ children }: { children: ReactNode }) {
  return <div className="fr-actions">{children}</div>;
}
