import { Hono } from 'hono';
import { badRequest, notFound } from '../http/errors.ts';
import { int, nullable, object, optional, text } from '../http/schema.ts';
import { bugReportOf, bugsOnPage, bugWire, linkPage, linkWire, pageLinks, readBug, reportBug } from '../store/bugs.ts';
import { addTaskNote, noteFile, notesOf, noteWire, readNote } from '../store/tasks-notes.ts';
import { readableProject, taskView, writableProject } from '../store/tasks.ts';
import { readBody, signedIn, type ApiContext, type BodyLimit } from './context.ts';
import { fileResponse, taskNumber } from './tasks.ts';

// A report may carry a recording (at most 12 MB, about 16 MB as base64) and its captured lists.
const REPORT_BODY: BodyLimit = { max: 20 * 1024 * 1024, refusal: 'The report is too large to send.' };
// A note may carry files of up to 10 MB each, as base64.
const NOTE_BODY: BodyLimit = { max: 30 * 1024 * 1024, refusal: 'The note is too large. Keep each file under 10 MB.' };

const linkBody = object({
  url: [text({ min: 1, max: 4000 }), 'The page'],
  task_number: [int({ min: 1 }), 'The task'],
  note: [optional(nullable(text({ max: 2000 }))), 'The note'],
});

/** Bug reports and their recordings, pages linked to tasks, and notes on tasks. */
export function bugRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/projects/:projectId/tasks/:taskNumber/bug', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    return c.json(bugWire(store, project, bugReportOf(store, project.id, taskNumber(c))));
  });

  app.get('/projects/:projectId/tasks/:taskNumber/bug/recording', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    const number = taskNumber(c);
    const report = bugReportOf(store, project.id, number);
    if (!report.recording) throw notFound('This report was sent without a recording.');
    return fileResponse(c, `${project.key}-${number}.webm`, 'video/webm', report.recording);
  });

  app.post('/projects/:projectId/bugs', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const bug = readBug(await readBody(c, (v) => v, REPORT_BODY));
    const { task, report } = reportBug(store, user.id, project, bug);
    return c.json({ task: taskView(store, project, task), report: bugWire(store, project, report) }, 201);
  });

  app.get('/projects/:projectId/bugs', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    const page = c.req.query('page');
    if (!page) throw badRequest('Say which page: ?page=<address>.');
    return c.json({ bugs: bugsOnPage(store, project, page) });
  });

  app.get('/projects/:projectId/page', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    const url = c.req.query('url');
    if (!url) throw badRequest('Say which page: ?url=<address>.');
    return c.json(pageLinks(store, project, url));
  });

  app.post('/projects/:projectId/page/links', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, linkBody);
    return c.json(linkWire(store, project, linkPage(store, user.id, project, body.url, body.task_number, body.note ?? null)), 201);
  });

  app.get('/projects/:projectId/tasks/:taskNumber/notes', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    return c.json({ notes: notesOf(store, project, taskNumber(c)).map((n) => noteWire(store, n)) });
  });

  app.post('/projects/:projectId/tasks/:taskNumber/notes', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const number = taskNumber(c);
    const note = readNote(await readBody(c, (v) => v, NOTE_BODY));
    return c.json(noteWire(store, addTaskNote(store, user.id, project, number, note)), 201);
  });

  app.get('/projects/:projectId/tasks/:taskNumber/notes/:noteId/:file', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    const name = c.req.param('file');
    const file = noteFile(store, project, taskNumber(c), c.req.param('noteId'), name);
    return fileResponse(c, file.name, file.content_type, file.bytes);
  });

  return app;
}
