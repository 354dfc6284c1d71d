// "Session details", behind the environment chip: where it runs and the secrets it may use.
import { AppLink } from '../../../../core/routes/AppLink.tsx';
import { routes } from '../../../../core/routes/builders.ts';
import { Popover } from '../../../../core/ui/Popover.tsx';
import type { SecretRequest } from '../../fold/types.ts';
import type { SessionRecord } from '../../model/types.ts';
import { accessTimeline, CLOUD_SWITCH, CLOUD_TIP, DETAILS_FOOT, DETAILS_TITLE, environmentCard, prodCard, whereRows } from '../rules/details.ts';
import type { ProjectSecret } from '../rules/facts.ts';

interface Props {
  anchor: HTMLElement;
  session: SessionRecord;
  meId: string;
  secrets: ProjectSecret[];
  requests: SecretRequest[];
  mayApprove: boolean;
  slug: string;
  projectKey: string;
  onClose: () => void;
}

export function SessionDetails({ anchor, session, meId, secrets, requests, mayApprove, slug, projectKey, onClose }: Props) {
  const box = anchor.getBoundingClientRect();
  const card = environmentCard(session.environment, secrets, session.id);
  const prod = prodCard(session.environment, secrets, requests, mayApprove);
  return (
    <Popover label={DETAILS_TITLE} kind="sp-details" focusSelf onClose={onClose} style={{ top: box.bottom + 6, right: Math.max(8, window.innerWidth - box.right) }}>
      <h3>{DETAILS_TITLE}</h3>
      <h4 className="sp-sub">Machine</h4>
      <dl className="sp-facts">
        {whereRows(session, meId).map((row) => (
          <div key={row.label} className="sp-fact">
            <dt>{row.label}</dt>
            <dd title={row.tip}>{row.value}</dd>
          </div>
        ))}
      </dl>
      <label className="sp-switch" data-tip={CLOUD_TIP}>
        <input type="checkbox" role="switch" checked={false} disabled readOnly />
        {CLOUD_SWITCH}
      </label>
      <h4 className="sp-sub">
        Secrets in this session <span className="muted">names only</span>
      </h4>
      <div className="sp-card">
        <div className="sp-card-head">
          <strong>{card.title}</strong>
          <span className="muted">{card.state}</span>
        </div>
        {card.names.map((n) => (
          <div key={n.name} className="sp-secret">
            <code>{n.name}</code>
            <span className="masked">{n.masked}</span>
          </div>
        ))}
        {card.more && <div className="muted">{card.more}</div>}
        {card.empty && <div className="muted">{card.empty}</div>}
        <AppLink className="btn sm" to={routes.secrets(slug, projectKey)}>
          Open Secrets
        </AppLink>
      </div>
      {prod && (
        <div className="sp-card">
          <div className="sp-card-head">
            <strong>Prod</strong>
            <span className="muted">{prod.locked}</span>
          </div>
          <div>{prod.state}</div>
        </div>
      )}
      <h4 className="sp-sub">Access in this session</h4>
      <ul className="sp-timeline">
        {accessTimeline(session.environment, requests).map((line, i) => (
          <li key={i}>{line}</li>
        ))}
      </ul>
      <p className="muted sp-note">{DETAILS_FOOT}</p>
    </Popover>
  );
}
