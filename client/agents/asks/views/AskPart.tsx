// The cards an agent item carries besides its words and steps: the report draft, proposed decisions
// and memory lines, secret requests and the coordinator's cards.
import '../../../assets/styles/asks-reports.css';
import type { Part, Viewer } from '../../sessions/fold/index.ts';
import { isMine } from '../../sessions/fold/index.ts';
import { isLive } from '../../sessions/model/index.ts';
import { ReportCard } from '../../reports/views/ReportCard.tsx';
import { useSessionCards } from './card-context.tsx';
import { CoordCard } from './CoordCard.tsx';
import { DecisionCard, MemoryLine } from './ProposalCards.tsx';
import { SecretCard } from './SecretCard.tsx';

export function AskPart({ part, sessionId, viewer }: { part: Part; sessionId: string; viewer: Viewer }) {
  const cards = useSessionCards();
  const owner = isMine(viewer);
  const ended = cards ? !isLive(cards.session.state) : false;
  switch (part.kind) {
    case 'report':
      return <ReportCard draft={part.draft} sessionId={sessionId} owner={owner} />;
    case 'decision':
      return <DecisionCard proposal={part.proposal} sessionId={sessionId} owner={owner} />;
    case 'memory':
      return <MemoryLine proposal={part.proposal} />;
    case 'secrets':
      return <SecretCard request={part.request} sessionId={sessionId} owner={owner} />;
    case 'coord':
      return <CoordCard card={part.card} answer={part.answer} sessionId={sessionId} owner={owner} ended={ended} />;
    default:
      return null;
  }
}
