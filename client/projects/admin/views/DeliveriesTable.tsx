// The delivery log of one hook: the last 7 days, each delivery counted once.
import type { Delivery } from '../model/hooks.ts';
import { checkedText, noDeliveries, startedText, whenText } from '../model/hook-texts.ts';

export function DeliveriesTable({ deliveries, from, now }: { deliveries: Delivery[]; from: string; now: Date }) {
  return (
    <div className="adm-deliveries">
      <div className="adm-sub-head">
        <h3>Deliveries</h3>
        <span className="muted">each counted once</span>
      </div>
      <table className="acct-table adm-log" aria-label={`Deliveries from ${from}`}>
        <thead>
          <tr>
            <th>When</th>
            <th>Delivery</th>
            <th>Started</th>
            <th>Checked</th>
          </tr>
        </thead>
        <tbody>
          {deliveries.length === 0 ? (
            <tr>
              <td colSpan={4} className="acct-quiet">
                {noDeliveries(from)}
              </td>
            </tr>
          ) : (
            deliveries.map((d, i) => (
              <tr key={`${d.at}-${i}`}>
                <td className="adm-when">{whenText(d.at, now)}</td>
                <td className="adm-words">{d.words}</td>
                <td>{startedText(d)}</td>
                <td>
                  <span className={`pill sm ${d.signed ? 'run' : 'fail'}`}>{checkedText(d)}</span>
                </td>
              </tr>
            ))
          )}
        </tbody>
      </table>
    </div>
  );
}
