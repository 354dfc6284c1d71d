// Folding the records a session hands over: branch changes, the report draft, proposals, secret
// requests, follow-ups and coordinator cards.
import { currentAgent, placeCard, touch, touchCard, type FoldState } from './fold-state.ts';
import type { CoordCard, Proposal, ReportDraft, SecretRequest } from './types.ts';
import { isObject, list, num, objects, optStr, readPerson, str, type Fields } from './wire.ts';

/** Folds one record event; false when the type is not one of these. */
export function foldRecord(state: FoldState, type: string, u: Fields, seq: number, at: string): boolean {
  const work = state.work;
  switch (type) {
    case 'changes':
      state.changes = {
        files: objects(u.files).map((f) => ({ path: str(f.path), added: num(f.added) ?? 0, removed: num(f.removed) ?? 0 })),
        patch: optStr(u.patch),
      };
      return true;
    case 'report_draft': {
      if (work.reportPosted) return true;
      if (work.draft) {
        const parts = work.draft.item.parts;
        const index = parts.indexOf(work.draft.part);
        if (index >= 0) parts.splice(index, 1);
        touch(state, work.draft.item);
      }
      const draft: ReportDraft = {
        title: str(u.title),
        summary: str(u.summary),
        changelog: isObject(u.changelog) ? { kind: str(u.changelog.kind), text: str(u.changelog.text) } : null,
        checks: u.checks ?? null,
        posted: false,
        reportId: null,
      };
      const item = currentAgent(state, seq, at);
      const part = { kind: 'report' as const, draft };
      item.parts.push(part);
      work.draft = { part, item };
      return true;
    }
    case 'report_posted': {
      work.reportPosted = true;
      if (!work.draft) return true;
      work.draft.part.draft.posted = true;
      work.draft.part.draft.reportId = str(u.report_id);
      if (typeof u.title === 'string' && u.title !== '') work.draft.part.draft.title = u.title;
      touch(state, work.draft.item);
      return true;
    }
    case 'proposed_decision':
    case 'proposed_memory': {
      const proposal: Proposal = { id: str(u.id), text: str(u.text), saved: null, declined: false, sent: false };
      work.proposals.set(proposal.id, proposal);
      const item = currentAgent(state, seq, at);
      item.parts.push(type === 'proposed_decision' ? { kind: 'decision', proposal } : { kind: 'memory', proposal });
      placeCard(state, proposal, item);
      return true;
    }
    case 'decision_saved':
    case 'proposal_declined':
    case 'memory_sent': {
      const proposal = work.proposals.get(str(u.proposal_id));
      if (!proposal) return true;
      if (type === 'decision_saved') proposal.saved = str(u.text, proposal.text);
      else if (type === 'proposal_declined') proposal.declined = true;
      else proposal.sent = true;
      touchCard(state, proposal);
      return true;
    }
    case 'secrets_asked': {
      const request: SecretRequest = {
        requestId: str(u.request_id),
        environment: str(u.environment),
        names: list(u.names).map((n) => str(n)),
        every: u.every === true,
        command: str(u.command),
        note: str(u.note),
        state: 'asking',
        by: null,
        why: null,
        answeredAt: null,
      };
      work.secretRequests.set(request.requestId, request);
      state.secrets.push(request);
      const item = currentAgent(state, seq, at);
      item.parts.push({ kind: 'secrets', request });
      placeCard(state, request, item);
      return true;
    }
    case 'secrets_answered': {
      const request = work.secretRequests.get(str(u.request_id));
      if (!request) return true;
      request.state = str(u.state, request.state);
      request.by = readPerson(u.by);
      request.why = optStr(u.why);
      request.answeredAt = at;
      touchCard(state, request);
      return true;
    }
    case 'follow_ups':
      state.followUps = list(u.questions).map((q) => str(q));
      return true;
    case 'coordinator': {
      if (!isObject(u.card)) return true;
      const card = { ...u.card, kind: str(u.card.kind) } as CoordCard;
      if (card.kind === 'routed') {
        currentAgent(state, seq, at).routed.push(str(card.words));
      } else if (card.kind === 'answered') {
        const asked = work.coords.get(str(card.id));
        if (asked) {
          asked.answer = card;
          touchCard(state, asked);
        }
      } else {
        const part = { kind: 'coord' as const, card, answer: null };
        const item = currentAgent(state, seq, at);
        item.parts.push(part);
        placeCard(state, part, item);
        if ((card.kind === 'proposed' || card.kind === 'which') && typeof card.id === 'string') work.coords.set(card.id, part);
      }
      return true;
    }
    default:
      return false;
  }
}
