// The inbox card of a pull-request watch that waits on its owner.
import { useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { ACTION_FAILED, watchAskCard, type WatchAction, type WatchAskItem } from './watch-ask.ts';
import '../../../assets/styles/side-watch.css';

interface Props {
  item: WatchAskItem;
  /** Opens the session the card is about. */
  onOpen: (sessionId: string) => void;
}

export function WatchAskCard({ item, onOpen }: Props) {
  const card = watchAskCard(item);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const act = (id: WatchAction) => {
    if (id === 'open') return onOpen(item.sessionId);
    if (id === 'another-machine') return;
    setBusy(true);
    setError(null);
    (id === 'stop' ? api.stopWatching(item.sessionId) : api.watchMore(item.sessionId)).then(
      // The card goes when the inbox is read again after the watch's event.
      () => setBusy(false),
      (e: unknown) => {
        setBusy(false);
        setError(e instanceof Error && e.message ? e.message : ACTION_FAILED);
      },
    );
  };
  return (
    <article className="watch-ask" aria-label={card.title}>
      <span className="pill warn sm">{card.pill}</span>
      <h3>{card.title}</h3>
      <p>{card.text}</p>
      <div className="watch-ask-chips">
        {card.chips.map((chip) => (
          <span key={chip} className="chip">
            {chip}
          </span>
        ))}
      </div>
      {error ? (
        <p className="err" role="alert">
          {error}
        </p>
      ) : (
        card.line && <p className="muted">{card.line}</p>
      )}
      <div className="watch-ask-actions">
        {card.actions.map((a) => (
          <button
            key={a.id}
            type="button"
            className={`btn sm${a.id === 'more' ? ' pri' : ''}`}
            disabled={a.disabled || (busy && a.id !== 'open')}
            data-tip={a.tip ?? undefined}
            onClick={() => act(a.id)}
          >
            {a.label}
          </button>
        ))}
      </div>
    </article>
  );
}
