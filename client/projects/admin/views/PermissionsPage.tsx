// Permissions: the rules the server holds, as a read-only table.
import { PageHead } from '../../../core/account/PageHead.tsx';
import { PERMISSION_RULES, type Allowed } from '../model/permissions.ts';
import '../../../assets/styles/account.css';
import '../../../assets/styles/admin.css';

function Cell({ allowed }: { allowed: Allowed }) {
  return <td className={`adm-allowed ${allowed === 'yes' ? 'yes' : allowed === 'no' ? 'no' : 'owner'}`}>{allowed}</td>;
}

export function PermissionsPage() {
  return (
    <div className="acct-page adm">
      <PageHead title="Permissions" />
      <section className="acct-sec" aria-label="Who may do what">
        <div className="acct-sec-head">
          <h2>
            Who may do what <span className="pill plain">read only</span>
          </h2>
        </div>
        <table className="acct-table adm-rules" aria-label="Who may do what">
          <thead>
            <tr>
              <th>Rule</th>
              <th>Workspace admin</th>
              <th>Project admin</th>
              <th>Member</th>
            </tr>
          </thead>
          <tbody>
            {PERMISSION_RULES.map((r) => (
              <tr key={r.rule}>
                <th scope="row">{r.rule}</th>
                <Cell allowed={r.workspaceAdmin} />
                <Cell allowed={r.projectAdmin} />
                <Cell allowed={r.member} />
              </tr>
            ))}
          </tbody>
        </table>
        <p className="acct-foot">These are the rules the server holds. Changing a rule is not built.</p>
      </section>
    </div>
  );
}
