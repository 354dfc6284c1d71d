import { Hono } from 'hono';
import { notFound } from '../http/errors.ts';
import { list, nullable, object, optional, text } from '../http/schema.ts';
import { lastSeq } from '../store/event-log.ts';
import { projectPeople } from '../store/projects.ts';
import { readableProject, writableProject } from '../store/tasks.ts';
import { MESSAGE_MAX, replyToThread, threadById, threadView } from '../store/threads.ts';
import { readBody, signedIn, type ApiContext } from './context.ts';

const ID = text({ min: 1, max: 100 });
const replyBody = object({
  body: [text({ trim: false, max: MESSAGE_MAX * 2 }), 'The message'],
  reply_to: [optional(nullable(ID)), 'The message it answers'],
  mentions: [optional(list(ID, { max: 50 })), 'The mentions'],
  bots: [optional(list(ID, { max: 20 })), 'The bots'],
  agents: [optional(list(ID, { max: 20 })), 'The agents'],
});

/** Threads as far as task conversations need them: reading one and replying. */
export function threadRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/projects/:projectId/threads/:threadId', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    const thread = threadById(store, project.id, c.req.param('threadId'));
    if (!thread) throw notFound('That thread does not exist, or you cannot open it.');
    return c.json({ ...threadView(store, thread), last_seq: lastSeq(store, project.id) });
  });

  app.post('/projects/:projectId/threads/:threadId/replies', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const thread = threadById(store, project.id, c.req.param('threadId'));
    if (!thread) throw notFound('That thread does not exist, or you cannot open it.');
    const body = await readBody(c, replyBody);
    // Only people who may open the project can be mentioned; others are left out.
    const people = new Set(projectPeople(store, project));
    const mentions = (body.mentions ?? []).filter((id) => people.has(id));
    return c.json(replyToThread(store, user.id, thread, { body: body.body, reply_to: body.reply_to ?? null, mentions }), 201);
  });

  return app;
}
