import { Hono } from 'hono';
import { badRequest, notFound } from '../http/errors.ts';
import { bool, int, nullable, object, optional, text } from '../http/schema.ts';
import { lastSeq } from '../store/event-log.ts';
import { DECISION_MAX, decisionsOf, decisionWire, recordDecision } from '../store/record-decisions.ts';
import { editMemory, MEMORY_MAX, memoryOf, memoryWire, reviewMemory, writeMemory } from '../store/record-memory.ts';
import { CHANGELOG_TEXT_MAX, changelogOf, editChangelog, publishChangelog, VERSION_NAME_MAX } from '../store/record-changelog.ts';
import { agentContextText } from '../store/record-context.ts';
import { EXPORT_PARTS, exportRecord, recordCounts, type ExportFormat, type ExportPart } from '../store/record-export.ts';
import { INSTRUCTIONS_MAX, instructionsOf, setInstructions, wordCount } from '../store/record-instructions.ts';
import { QUERY_MAX, searchRecord } from '../store/record-search.ts';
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

const instructionsBody = object({ text: [text({ max: INSTRUCTIONS_MAX, trim: false }), 'The instructions'] });
const changelogBody = object({
  kind: [text({ oneOf: ['added', 'changed', 'fixed'] }), 'The kind'],
  text: [text({ min: 1, max: CHANGELOG_TEXT_MAX }), 'The changelog line'],
});
const publishBody = object({ name: [text({ min: 1, max: VERSION_NAME_MAX }), 'The name'] });

/** A day or a time from the query, as ISO text, or null when absent. */
function fromQuery(raw: string | undefined): string | null {
  if (raw === undefined || raw === '') return null;
  const ms = Date.parse(/^\d{4}-\d{2}-\d{2}$/.test(raw) ? `${raw}T00:00:00Z` : raw);
  if (!Number.isFinite(ms)) throw badRequest('“from” must be a day (YYYY-MM-DD) or a time.');
  return new Date(ms).toISOString();
}

/** The project's context and record: memory, decisions, instructions, the changelog, search and export. */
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

  app.get('/projects/:projectId/instructions', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    return c.json({ ...instructionsOf(store, project.id), last_seq: lastSeq(store, project.id) });
  });

  app.put('/projects/:projectId/instructions', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, instructionsBody);
    return c.json(setInstructions(store, project.id, user.id, body.text));
  });

  app.get('/projects/:projectId/context', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    const text = agentContextText(store, project.id);
    return c.json({ text, words: wordCount(text), last_seq: lastSeq(store, project.id) });
  });

  app.get('/projects/:projectId/changelog', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    return c.json({ ...changelogOf(store, project.id), last_seq: lastSeq(store, project.id) });
  });

  app.patch('/projects/:projectId/changelog/:entryId', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, changelogBody);
    return c.json(editChangelog(store, project.id, user.id, c.req.param('entryId'), body.kind, body.text));
  });

  app.post('/projects/:projectId/changelog/publish', async (c) => {
    const user = signedIn(ctx, c);
    const project = writableProject(store, user.id, c.req.param('projectId'));
    const body = await readBody(c, publishBody);
    return c.json(publishChangelog(store, project.id, user.id, body.name));
  });

  app.get('/projects/:projectId/record/search', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    const q = c.req.query('q') ?? '';
    if (q.length > QUERY_MAX) throw badRequest(`A search has at most ${QUERY_MAX} characters.`);
    return c.json(searchRecord(store, project.id, q));
  });

  app.get('/projects/:projectId/record/counts', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    return c.json(recordCounts(store, project.id, fromQuery(c.req.query('from'))));
  });

  app.get('/projects/:projectId/record/export', (c) => {
    const user = signedIn(ctx, c);
    const project = readableProject(store, user.id, c.req.param('projectId'));
    const names = (c.req.query('parts') ?? '').split(',').filter(Boolean);
    const parts: ExportPart[] = [];
    for (const name of names) {
      if (!(EXPORT_PARTS as readonly string[]).includes(name)) throw badRequest(`“${name.slice(0, 40)}” is not a part of the record. Pick from ${EXPORT_PARTS.join(', ')}.`);
      if (!parts.includes(name as ExportPart)) parts.push(name as ExportPart);
    }
    if (parts.length === 0) throw badRequest('Pick at least one part.');
    const format = c.req.query('format') ?? 'markdown';
    if (format !== 'markdown' && format !== 'json') throw badRequest('The format must be “markdown” or “json”.');
    const file = exportRecord(store, project, parts, format as ExportFormat, fromQuery(c.req.query('from')));
    // The name is the project key and a day, so the quoted form the client reads is safe.
    return c.body(Buffer.from(file.bytes), 200, {
      'Content-Type': 'application/zip',
      'Content-Length': String(file.bytes.byteLength),
      'Content-Disposition': `attachment; filename="${file.name.replace(/[^a-z0-9._-]/gi, '_')}"`,
      'X-Content-Type-Options': 'nosniff',
      'Cache-Control': 'no-store',
    });
  });

  return app;
}
