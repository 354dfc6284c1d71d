import { Hono } from 'hono';
import { badRequest } from '../http/errors.ts';
import { bool, int, list, nullable, object, optional, text } from '../http/schema.ts';
import {
  answerCoordinator,
  approveSecrets,
  checkPicked,
  closeSecretRequest,
  declineProposal,
  keepDecision,
  makeProposedTasks,
  openCoordinatorCard,
  secretRequestWire,
  sendMemory,
  sessionSecretRequests,
} from '../store/asks.ts';
import { projectFor } from '../store/projects.ts';
import { DECISION_MAX } from '../store/record-decisions.ts';
import { isLive, openSession, ownSession, prompt, recordOf, startSession } from '../store/sessions.ts';
import { tellSecretsAnswer } from '../store/session-secrets.ts';
import { passkeyAnswer } from './passkeys.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';

const decisionBody = object({
  text: [text({ min: 1, max: DECISION_MAX }), 'The decision'],
  proposal_id: [text({ min: 1, max: 100 }), 'The proposal'],
});
const declineBody = object({ proposal_id: [text({ min: 1, max: 100 }), 'The proposal'] });
const approveBody = object({ passkey: [passkeyAnswer, 'The passkey'] });
const coordinatorBody = object({
  card: [text({ min: 1, max: 100 }), 'The card'],
  picked: [list(int({ min: 0, max: 1000 }), { max: 100 }), 'The picked tasks'],
  start_sessions: [optional(bool()), 'Start sessions'],
  session: [optional(nullable(text({ min: 1, max: 100 }))), 'The session'],
  words: [optional(nullable(text({ min: 1, max: 64_000 }))), 'The words'],
});

/** Asks: decisions and memory an agent proposes, secret requests and the coordinator's cards. */
export function askRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.post('/sessions/:sessionId/decisions', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'save its decisions');
    const body = await readBody(c, decisionBody);
    const decision = keepDecision(store, session, user.id, body.text.trim(), body.proposal_id);
    return c.json({ id: decision.id, text: decision.text });
  });

  app.post('/sessions/:sessionId/decisions/decline', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'answer its proposals');
    declineProposal(store, session, (await readBody(c, declineBody)).proposal_id);
    return noContent(c);
  });

  app.post('/sessions/:sessionId/memory', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'send its memory lines');
    const body = await readBody(c, decisionBody);
    const line = sendMemory(store, session, user.id, body.text.trim(), body.proposal_id);
    return c.json({ id: line.id });
  });

  app.get('/sessions/:sessionId/secret-requests', (c) => {
    const user = signedIn(ctx, c);
    const session = openSession(store, user.id, c.req.param('sessionId'));
    return c.json(sessionSecretRequests(store, user.id, session));
  });

  app.post('/secret-requests/:requestId/approve', async (c) => {
    const user = signedIn(ctx, c);
    const body = await readBody(c, approveBody);
    const request = await approveSecrets(store, user.id, c.req.param('requestId'), body.passkey);
    tellSecretsAnswer(store, request);
    return c.json(secretRequestWire(store, user.id, request));
  });

  app.post('/secret-requests/:requestId/close', (c) => {
    const user = signedIn(ctx, c);
    const request = closeSecretRequest(store, user.id, c.req.param('requestId'));
    tellSecretsAnswer(store, request);
    return c.json(secretRequestWire(store, user.id, request));
  });

  app.post('/sessions/:sessionId/coordinator/answer', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'answer its cards');
    const body = await readBody(c, coordinatorBody);
    const card = openCoordinatorCard(store, session, body.card);
    if (card.kind === 'proposed') {
      const picked = checkPicked(card, body.picked);
      const made = makeProposedTasks(store, session, user.id, picked);
      if (body.start_sessions) {
        const record = recordOf(session);
        const project = projectFor(store, user.id, session.project_id);
        for (const task of made) {
          if (!record.machine) break;
          try {
            const started = startSession(store, user.id, project, {
              prompt: `${task.key}: ${task.title}`,
              machine_id: record.machine.id,
              agent: record.agent,
              folder: record.folder,
              environment: record.environment,
              task_number: task.number,
              audience: null,
              attached: [],
            });
            task.session_id = started.id;
          } catch {
            // The task stands without a session; its row says "Ready, no session".
          }
        }
      }
      answerCoordinator(store, session, { id: body.card, made, ...(body.words ? { words: body.words } : {}) });
      return c.json({ made });
    }
    // A `which` card: the message goes to the picked session, or nowhere.
    const picked = body.session ?? null;
    const options = Array.isArray(card.options) ? (card.options as { session_id?: unknown }[]) : [];
    if (picked !== null && !options.some((o) => o.session_id === picked)) throw badRequest('That session is not one of the card’s choices.');
    if (picked !== null) {
      const target = ownSession(store, user.id, picked, 'take messages from here');
      const words = typeof card.message === 'string' && card.message ? card.message : body.words;
      if (words && isLive(recordOf(target).state)) prompt(store, target, words, []);
    }
    answerCoordinator(store, session, { id: body.card, picked, ...(body.words ? { words: body.words } : {}) });
    return c.json({ picked });
  });

  return app;
}
