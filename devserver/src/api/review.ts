import { Hono } from 'hono';
import { bool, int, nullable, object, optional, text } from '../http/schema.ts';
import { mergeSession, sessionBranch } from '../store/branch.ts';
import { addComment, askForChanges, askForPullRequest, COMMENT_MAX, resolveThread, reviewOf, setViewed } from '../store/review.ts';
import { openSession, ownSession } from '../store/sessions.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';

const viewedBody = object({
  path: [text({ min: 1, max: 1000, trim: false }), 'The file'],
  viewed: [bool(), 'Viewed'],
});
const commentBody = object({
  path: [text({ min: 1, max: 1000, trim: false }), 'The file'],
  line: [int({ min: 1 }), 'The line'],
  start_line: [optional(int({ min: 1 })), 'The first line'],
  parent_id: [nullable(text({ min: 1, max: 100 })), 'The thread'],
  body: [text({ min: 1, max: COMMENT_MAX }), 'The comment'],
  ask_agent: [bool(), 'Whether to ask the agent'],
});
const resolveBody = object({ resolved: [bool(), 'Resolved'] });
const mergeBody = object({
  message: [optional(text({ max: 5000 })), 'The commit message'],
  squash: [bool(), 'As one commit'],
  remove: [bool(), 'Remove the branch'],
});

/** The review of a session's changes, its branch and the ways out of it. */
export function reviewRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/sessions/:sessionId/review', (c) => {
    const user = signedIn(ctx, c);
    const session = openSession(store, user.id, c.req.param('sessionId'));
    return c.json(reviewOf(store, session, user.id));
  });

  app.post('/sessions/:sessionId/review/viewed', async (c) => {
    const user = signedIn(ctx, c);
    const session = openSession(store, user.id, c.req.param('sessionId'));
    const body = await readBody(c, viewedBody);
    setViewed(store, session, body.path, body.viewed);
    return c.json(reviewOf(store, session, user.id));
  });

  app.post('/sessions/:sessionId/review/comments', async (c) => {
    const user = signedIn(ctx, c);
    const session = openSession(store, user.id, c.req.param('sessionId'));
    const body = await readBody(c, commentBody);
    const comment = addComment(store, session, user.id, body);
    return c.json({ ...reviewOf(store, session, user.id), comment: { id: comment.id } }, 201);
  });

  app.post('/sessions/:sessionId/review/comments/:commentId/resolve', async (c) => {
    const user = signedIn(ctx, c);
    const session = openSession(store, user.id, c.req.param('sessionId'));
    const body = await readBody(c, resolveBody);
    resolveThread(store, session, user.id, c.req.param('commentId'), body.resolved);
    return c.json(reviewOf(store, session, user.id));
  });

  app.post('/sessions/:sessionId/review/ask-for-changes', (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'ask the agent');
    askForChanges(store, session);
    return c.json(reviewOf(store, session, user.id));
  });

  app.post('/sessions/:sessionId/review/pull-request', (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'ask for a pull request');
    askForPullRequest(store, session);
    return noContent(c);
  });

  app.get('/sessions/:sessionId/branch', async (c) => {
    const user = signedIn(ctx, c);
    const session = openSession(store, user.id, c.req.param('sessionId'));
    return c.json(await sessionBranch(store, session));
  });

  app.post('/sessions/:sessionId/merge', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'merge it');
    const body = await readBody(c, mergeBody);
    return c.json({ outcome: await mergeSession(store, session, user.id, body) });
  });

  return app;
}
