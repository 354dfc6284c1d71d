import { Hono } from 'hono';
import { notFound } from '../http/errors.ts';
import { bool, int, nullable, object, optional, text } from '../http/schema.ts';
import { lastSeq } from '../store/event-log.ts';
import { DECISION_MAX, decisionsOf, decisionWire, recordDecision } from '../store/record-decisions.ts';
import { editMemory, MEMORY_MAX, memoryOf, memoryWire, reviewMemory, writeMemory } from '../store/record-memory.ts';
import { readableProject, writableProject } from '../store/tasks.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';

const writeBody = object({
  text: [text({ min: 1, max: MEMORY_MAX }), 'The memory'],
  bot_id: [optional(nullable(text({ min: 1, max: 100 }))), 'The bot'],
  personal: [optional(bool()), 'Personal'],
});
const editBody = object({ text: [text({ min: 1, max: MEMORY_MAX }), 'The memory'] });
const decisionBody = object({
  text: [text({ min: 1, max: DECISION_MAX }), 'The decision'],
  task_number: [optional(nullable(int({ min: 1, max: 1_000_000_000 }))), 'The task'],
});

/** The project's context and record: memory and decisions. */
export function recordRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/projects/:projectId/memory', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    return c.json({ memory: memoryOf(store, project.id, user.id).map(memoryWire), last_seq: lastSeq(store, project.id) });
  });

  app.post('/projects/:projectId/memory', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, writeBody);
    // Bots have no lines of their own here yet: a line for one bot has nowhere to go.
    if (body.bot_id) throw notFound('That bot does not exist.');
    const line = writeMemory(store, project.id, user.id, { text: body.text, personal: body.personal ?? false });
    return c.json(memoryWire(line));
  });

  app.patch('/projects/:projectId/memory/:memoryId', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, editBody);
    return c.json(memoryWire(editMemory(store, project.id, user.id, c.req.param('memoryId'), body.text)));
  });

  for (const verdict of ['accept', 'dismiss'] as const) {
    app.post(`/projects/:projectId/memory/:memoryId/${verdict}`, (c) => {
      const user = signedIn(ctx, c);
      const project = writableProject(store, user.id, c.req.param('projectId'));
      reviewMemory(store, project.id, user.id, c.req.param('memoryId'), verdict);
      return noContent(c);
    });
  }

  app.get('/projects/:projectId/decisions', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    return c.json({ decisions: decisionsOf(store, project.id).map(decisionWire), last_seq: lastSeq(store, project.id) });
  });

  app.post('/projects/:projectId/decisions', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, decisionBody);
    const decision = recordDecision(store, project, user.id, { text: body.text, task_number: body.task_number ?? null, source: 'hand' });
    return c.json(decisionWire(decision));
  });

  return app;
}
