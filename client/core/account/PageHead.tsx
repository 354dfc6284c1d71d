import type { ReactNode } from 'react';

/** A settings page's title, with a count where the page has one, and its red banner. */
export function PageHead({ title, count, lead, error, actions }: { title: string; count?: number | null; lead?: string; error?: string | null; actions?: ReactNode }) {
  return (
    <>
      <header className="acct-head">
        <div className="acct-head-text">
          <h1>
            {title}
            {count !== undefined && count !== null && <span className="acct-count">{count}</span>}
          </h1>
          {lead && <p className="acct-lead">{lead}</p>}
        </div>
        {actions && <div className="acct-head-actions">{actions}</div>}
      </header>
      {error && (
        <div className="acct-banner" role="alert">
          {error}
        </div>
      )}
    </>
  );
}

/** A titled group of a settings page, with an optional explanation and foot. */
export function Section({ title, about, foot, children, actions }: { title: string; about?: string; foot?: ReactNode; children: ReactNode; actions?: ReactNode }) {
  return (
    <section className="acct-sec" aria-label={title}>
      <div className="acct-sec-head">
        <div>
          <h2>{title}</h2>
          {about && <p className="acct-about">{about}</p>}
        </div>
        {actions}
      </div>
      {children}
      {foot && <p className="acct-foot">{foot}</p>}
    </section>
  );
}

/** A settings table's one quiet row across every column: while it reads, or when it holds nothing. */
export function QuietRow({ columns, children }: { columns: number; children: ReactNode }) {
  return (
    <tr>
      <td colSpan={columns} className="acct-quiet">
        {children}
      </td>
    </tr>
  );
}

/** The quiet rows of a loaded list: "reading" until the answer or its error comes, "empty" when it holds nothing. */
export function ListStateRows({ list, count, columns, reading, empty }: { list: { data: unknown; error: string | null }; count: number; columns: number; reading: string; empty: ReactNode }) {
  return (
    <>
      {!list.data && !list.error && <QuietRow columns={columns}>{reading}</QuietRow>}
      {!!list.data && count === 0 && <QuietRow columns={columns}>{empty}</QuietRow>}
    </>
  );
}
