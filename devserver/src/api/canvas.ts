import { Hono } from 'hono';
import { bool, int, nullable, object, text } from '../http/schema.ts';
import { readPage, type ReadOptions } from '../links/read-page.ts';
import {
  addLink,
  canvasActivity,
  checkNewLink,
  commentOnReference,
  commentsAnswer,
  COMMENT_MAX,
  deleteReference,
  fileReference,
  memoryFromReference,
  NOTE_MAX,
  referenceChoices,
  referencesAnswer,
  referenceWire,
  shareReference,
} from '../store/canvas.ts';
import { projectFor } from '../store/projects.ts';
import { suggestReferenceMemory } from '../store/canvas-memory.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';

const LINK = text({ min: 1, max: 4000 });

const linkBody = object({
  url: [LINK, 'The link'],
  title: [text({ max: 300 }), 'The title'],
  note: [text({ trim: false, max: NOTE_MAX * 2 }), '“Why it matters”'],
  task: [nullable(int({ min: 1 })), 'The task'],
  shared: [bool(), 'Who sees it'],
});

/** Page reading can be bent for tests (a resolver of their own); the server reads for real. */
export interface CanvasOptions {
  readOptions?: ReadOptions;
}

/** The Canvas: references, their comments and copies, links added from the Canvas, its activity. */
export function canvasRoutes(ctx: ApiContext, options: CanvasOptions = {}): Hono {
  const { store } = ctx;
  const app = new Hono();
  const ref = '/projects/:projectId/references/:referenceId';

  app.get('/projects/:projectId/references', (c) => c.json(referencesAnswer(store, signedIn(ctx, c).id, c.req.param('projectId'))));

  app.get('/projects/:projectId/references/choices', (c) => c.json(referenceChoices(store, signedIn(ctx, c).id, c.req.param('projectId'))));

  app.post('/projects/:projectId/references/link/read', async (c) => {
    const user = signedIn(ctx, c);
    projectFor(store, user.id, c.req.param('projectId'));
    const { url } = await readBody(c, object({ url: [LINK, 'The link'] }));
    const page = await readPage(url, options.readOptions);
    return c.json({ url: page.url, title: page.title, site: page.site, minutes: page.minutes, no_copy: page.no_copy });
  });

  app.post('/projects/:projectId/references/link', async (c) => {
    const user = signedIn(ctx, c);
    const projectId = c.req.param('projectId');
    const body = await readBody(c, linkBody);
    checkNewLink(store, user.id, projectId, body);
    const page = await readPage(body.url, options.readOptions);
    // The page was read while others went on: the rules are checked again as the reference is kept.
    const r = addLink(store, user.id, projectId, body, page);
    return c.json({ reference: referenceWire(store, r), no_copy: page.no_copy });
  });

  app.post(`${ref}/share`, (c) => {
    shareReference(store, signedIn(ctx, c).id, c.req.param('projectId'), c.req.param('referenceId'));
    return noContent(c);
  });

  app.post(`${ref}/file`, async (c) => {
    const user = signedIn(ctx, c);
    const { task } = await readBody(c, object({ task: [nullable(int({ min: 1 })), 'The task'] }));
    fileReference(store, user.id, c.req.param('projectId'), c.req.param('referenceId'), task);
    return noContent(c);
  });

  app.delete(ref, (c) => {
    deleteReference(store, signedIn(ctx, c).id, c.req.param('projectId'), c.req.param('referenceId'));
    return noContent(c);
  });

  app.get(`${ref}/comments`, (c) => c.json(commentsAnswer(store, signedIn(ctx, c).id, c.req.param('projectId'), c.req.param('referenceId'))));

  app.post(`${ref}/comments`, async (c) => {
    const user = signedIn(ctx, c);
    const { body } = await readBody(c, object({ body: [text({ trim: false, max: COMMENT_MAX * 2 }), 'The comment'] }));
    return c.json(commentOnReference(store, user.id, c.req.param('projectId'), c.req.param('referenceId'), body));
  });

  app.post(`${ref}/memory`, async (c) => {
    const user = signedIn(ctx, c);
    const body = await readBody(c, object({ text: [text({ trim: false, max: 8000 }), 'The memory line'] }));
    const checked = memoryFromReference(store, user.id, c.req.param('projectId'), c.req.param('referenceId'), body.text);
    suggestReferenceMemory(store, user.id, checked.project, checked.reference, checked.text);
    return noContent(c);
  });

  app.get('/projects/:projectId/canvas/activity', (c) => c.json(canvasActivity(store, signedIn(ctx, c).id, c.req.param('projectId'))));

  return app;
}
