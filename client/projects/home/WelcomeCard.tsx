// The welcome card for someone another person just added to the project.
import { X } from 'lucide-react';
import { WELCOME_CLOSE, type WelcomeCardInfo } from './welcome.ts';

export function WelcomeCard({ card, onClose, onGo }: { card: WelcomeCardInfo; onClose: () => void; onGo: (to: WelcomeCardInfo['cards'][number]['to']) => void }) {
  return (
    <section className="home-card home-welcome" aria-label={card.title}>
      <div className="home-card-head">
        <h2>{card.title}</h2>
        <button type="button" className="icon-btn" aria-label={WELCOME_CLOSE} data-tip={WELCOME_CLOSE} onClick={onClose}>
          <X size={14} aria-hidden />
        </button>
      </div>
      <p className="home-welcome-line">{card.line}</p>
      <div className="home-welcome-cards">
        {card.cards.map((c) => (
          <div key={c.title} className="home-welcome-step">
            <div className="home-welcome-step-head">
              <strong>{c.title}</strong>
              <span className="muted">{c.tag}</span>
            </div>
            <p className="muted">{c.text}</p>
            <button type="button" className="btn sm" onClick={() => onGo(c.to)}>
              {c.action}
            </button>
          </div>
        ))}
      </div>
    </section>
  );
}
