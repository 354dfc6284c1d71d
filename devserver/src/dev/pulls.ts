import { Hono } from 'hono';
import { readBody, type ApiContext } from '../api/context.ts';
import { notFound } from '../http/errors.ts';
import { email, list, nullable, object, optional, text } from '../http/schema.ts';
import { userByEmail } from '../store/auth.ts';
import { askForChanges, closePull, conflictsWithBase, mergePull, moveCheck, openPull, openPullFor, watchDetail } from '../store/pulls.ts';
import { sessionById } from '../store/sessions.ts';

const openBody = object({
  session_id: [text({ min: 1, max: 100 }), 'The session'],
  title: [optional(text({ min: 1, max: 200 })), 'The title'],
  checks: [optional(list(text({ min: 1, max: 80 }), { max: 20 })), 'The checks'],
});
const checkBody = object({
  name: [text({ min: 1, max: 80 }), 'The check'],
  status: [optional(text({ oneOf: ['queued', 'in_progress', 'completed'] })), 'The status'],
  conclusion: [optional(text({ min: 1, max: 40 })), 'The conclusion'],
});
const reviewBody = object({
  by: [optional(email()), 'The reviewer'],
  name: [optional(text({ min: 1, max: 80 })), 'The reviewer’s name'],
  text: [optional(nullable(text({ max: 2000 }))), 'The words'],
});
const conflictBody = object({ files: [list(text({ min: 1, max: 1000 }), { max: 500 }), 'The files'] });
const byBody = object({ by: [optional(email()), 'Who'] });

/**
 * Development only: the code host moving a pull request as the outside service would, so the
 * watch can be driven end to end. `/dev/pulls/open` opens one straight from a session's branch.
 */
export function pullDevRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();
  const who = (address: string | undefined): string | null => {
    if (address === undefined) return null;
    const user = userByEmail(store, address);
    if (!user) throw notFound('Nobody has that email here.');
    return user.id;
  };
  const pullAt = (projectId: string, number: string) => openPullFor(store, projectId, Number.parseInt(number, 10));
  const detail = (projectId: string, number: string) => {
    const pull = pullAt(projectId, number);
    return { ...watchDetail(store, sessionById(store, pull.session_id)!), state: pull.state, conflicts: pull.conflicts };
  };

  app.post('/pulls/open', async (c) => {
    const body = await readBody(c, openBody);
    const session = sessionById(store, body.session_id);
    if (!session) throw notFound('That session does not exist.');
    const pull = openPull(store, session, { title: body.title, checks: body.checks });
    return c.json({ project_id: pull.project_id, number: pull.number }, 201);
  });
  app.get('/pulls/:projectId/:number', (c) => c.json(detail(c.req.param('projectId'), c.req.param('number'))));
  app.post('/pulls/:projectId/:number/check', async (c) => {
    const body = await readBody(c, checkBody);
    moveCheck(store, pullAt(c.req.param('projectId'), c.req.param('number')), body.name, (body.status ?? 'completed') as 'completed', body.conclusion ?? null);
    return c.json(detail(c.req.param('projectId'), c.req.param('number')));
  });
  app.post('/pulls/:projectId/:number/review', async (c) => {
    const body = await readBody(c, reviewBody);
    askForChanges(store, pullAt(c.req.param('projectId'), c.req.param('number')), who(body.by), body.name ?? null, body.text ?? null);
    return c.json(detail(c.req.param('projectId'), c.req.param('number')));
  });
  app.post('/pulls/:projectId/:number/conflicts', async (c) => {
    const body = await readBody(c, conflictBody);
    conflictsWithBase(store, pullAt(c.req.param('projectId'), c.req.param('number')), body.files);
    return c.json(detail(c.req.param('projectId'), c.req.param('number')));
  });
  app.post('/pulls/:projectId/:number/merge', async (c) => {
    const body = await readBody(c, byBody);
    mergePull(store, pullAt(c.req.param('projectId'), c.req.param('number')), who(body.by));
    return c.json(detail(c.req.param('projectId'), c.req.param('number')));
  });
  app.post('/pulls/:projectId/:number/close', async (c) => {
    const body = await readBody(c, byBody);
    closePull(store, pullAt(c.req.param('projectId'), c.req.param('number')), who(body.by));
    return c.json(detail(c.req.param('projectId'), c.req.param('number')));
  });
  return app;
}
