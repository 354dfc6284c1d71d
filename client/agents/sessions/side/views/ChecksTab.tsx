// The pull request the session watches: its checks, the review ask, the watch line and its rounds.
import { Check, X } from 'lucide-react';
import { api } from '../../../../core/api/catalogue.ts';
import { clockTime, relativeTime } from '../../../../core/format/index.ts';
import {
  checkLine,
  CHECKS_FOOT,
  NO_WATCH,
  pullPill,
  reviewLine,
  roundPips,
  roundsFact,
  watchingFact,
  watchLine,
  type WatchDetail,
} from '../rules/checks.ts';

interface Props {
  sessionId: string;
  detail: WatchDetail | null;
  mine: boolean;
  ownerFirst: string;
  machineName: string | null;
}

export function ChecksTab({ sessionId, detail, mine, ownerFirst, machineName }: Props) {
  if (!detail) return <p className="sp-empty">{NO_WATCH}</p>;
  const pill = pullPill(detail);
  const pips = roundPips(detail.rounds, detail.maxRounds);
  const review = reviewLine(detail);
  const watching = watchingFact(detail.state, mine);
  return (
    <div className="sp-checks">
      <div className="sp-pr">
        <div className="sp-pr-title">
          <strong>
            #{detail.number} {detail.title}
          </strong>
          <span className={`pill ${pill.tone} sm`}>{pill.label}</span>
        </div>
        <div className="muted">
          {detail.head} into {detail.base} · opened {relativeTime(detail.openedAt)}
        </div>
      </div>
      <ul className="sp-check-list" aria-label="Checks">
        {detail.checks.map((c) => {
          const line = checkLine(c, clockTime);
          return (
            <li key={c.name} className={`mk-${line.mark}`}>
              <span className="sp-mark" aria-hidden>
                {line.mark === 'spin' ? <span className="spin-dot" /> : line.mark === 'fail' ? <X size={12} /> : <Check size={12} />}
              </span>
              <span className="sp-check-name">{c.name}</span>
              <span className="muted">{line.text}</span>
            </li>
          );
        })}
      </ul>
      {review && (
        <div className="sp-review">
          {review.text} <span className="muted">{review.state}</span>
        </div>
      )}
      <div className="sp-watch">
        <span>{watchLine(detail.state, machineName)}</span>
        <span className="pips" aria-label={`Rounds of fixes ${pips.text}`}>
          {pips.pips.map((on, i) => (
            <span key={i} className={`pip ${on ? 'done' : 'todo'}`} />
          ))}
        </span>
        <span className="muted">{pips.text}</span>
      </div>
      <dl className="sp-facts">
        <dt>Rounds of fixes</dt>
        <dd>{roundsFact(detail.maxRounds, mine, ownerFirst)}</dd>
        <dt>When it merges</dt>
        <dd>the session ends</dd>
        <dt>Watching</dt>
        <dd>
          {watching.button ? (
            <button type="button" className="btn sm" onClick={() => void api.stopWatching(sessionId).catch(() => undefined)}>
              {watching.text}
            </button>
          ) : (
            watching.text
          )}
        </dd>
      </dl>
      <p className="muted sp-note">{CHECKS_FOOT}</p>
    </div>
  );
}
