// A card in a message: a task, thread or session it points to, or one the reader cannot open.
import { ListTodo, Lock, MessagesSquare, Bot } from 'lucide-react';
import type { Person } from '../../../core/api/types.ts';
import { navigate } from '../../../core/routes/navigate.ts';
import { routes } from '../../../core/routes/builders.ts';
import type { Card } from '../model/messages.ts';
import { cardText, closedShareLine } from '../model/words.ts';

interface Props {
  card: Card;
  readerId: string;
  sender: Person | null;
  slug: string;
  now: number;
}

function addressOf(card: Card, slug: string): string | null {
  switch (card.kind) {
    case 'task':
      return routes.task(slug, card.project_key, card.number);
    case 'thread':
      return routes.thread(slug, card.project_key, card.id);
    case 'session':
      return routes.session(slug, card.project_key, card.id);
    default:
      return null;
  }
}

const ICONS = { task: ListTodo, thread: MessagesSquare, session: Bot, closed: Lock };

export function CardView({ card, readerId, sender, slug, now }: Props) {
  const text = cardText(card, readerId, now);
  const Icon = ICONS[card.kind];
  const address = addressOf(card, slug);
  const share = closedShareLine(card, sender);
  const inner = (
    <>
      <Icon size={15} aria-hidden className="dm-card-icon" />
      <span className="dm-card-words">
        <span className="dm-card-title">{text.title}</span>
        {text.line && <span className="dm-card-line">{text.line}</span>}
        {share && <span className="dm-card-line">{share}</span>}
      </span>
      {text.count && <span className="dm-card-count">{text.count}</span>}
      {text.pill && <span className="pill plain dm-card-pill">{text.pill}</span>}
    </>
  );
  if (!address) return <div className={`dm-card closed`}>{inner}</div>;
  return (
    <button type="button" className={`dm-card ${card.kind}`} onClick={() => navigate(address)}>
      {inner}
    </button>
  );
}
