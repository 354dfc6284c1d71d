import { Hono, type Context } from 'hono';
import { badRequest } from '../http/errors.ts';
import { bool, int, list, nullable, object, optional, text, type Check } from '../http/schema.ts';
import { machineOf, runnerLink } from '../store/machines.ts';
import { answer, type Attached, type Audience, cancel, continueSession, discardSession, endSession, listItems, openSession, ownSession, prompt, queue, recentSessions, recordOf, rename, sessionEventsBefore, sessionEventsOf, sessionEventsTail, setAgentOption, setAudience, startSession, TITLE_MAX } from '../store/sessions.ts';
import { noContent, queryInt, readBody, signedIn, type ApiContext, type BodyLimit } from './context.ts';
import { lastSeq } from '../store/event-log.ts';
import { projectFor } from '../store/projects.ts';

const PROMPT_MAX = 64_000;
// Pages of a session's events: enough to fill in a long log in a few dozen requests.
const EVENTS_PAGE = 500;
const EVENTS_PAGE_MAX = 10_000;
// An agent takes its words as program arguments and lines, where a NUL character cannot go.
const promptText = (what: string) =>
  text({ min: 1, max: PROMPT_MAX, pattern: /^[^\0]*$/, patternMessage: `${what} holds a NUL character, which the agent cannot take. Take it out and send it again.` });
const TOO_MUCH = 'That is too much to send at once. Attach at most 10 MB with one message.';
// Attachments may hold 10 MB of files with a message; as base64 inside JSON that is about 14 MB.
const MESSAGE_BODY: BodyLimit = { max: 16 * 1024 * 1024, refusal: TOO_MUCH };

/** Like readBody, with room for the attachments a message may carry. */
const readMessage = <T>(c: Context, check: Check<T>): Promise<T> => readBody(c, check, MESSAGE_BODY);

export const ATTACHMENTS_MAX_BYTES = 10 * 1024 * 1024;

/** Attachments as they travel; the session keeps only their kinds and names. At most 10 MB of files go with one message. */
const attachments: Check<Attached[]> = (value, label) => {
  if (value === undefined || value === null) return [];
  if (Array.isArray(value)) {
    const bytes = value.reduce((n: number, a) => n + (typeof a?.data === 'string' ? a.data.length * 0.75 : 0), 0);
    if (bytes > ATTACHMENTS_MAX_BYTES) throw badRequest(TOO_MUCH);
  }
  return list(
    (item, itemLabel): Attached => {
      if (typeof item !== 'object' || item === null || Array.isArray(item)) throw badRequest(`${itemLabel} must be a JSON object.`);
      const a = item as Record<string, unknown>;
      switch (a.kind) {
        case 'image':
        case 'file': {
          const name = text({ min: 1, max: 255 })(a.name, `${itemLabel}'s name`);
          const data = text({ trim: false })(a.data, `${itemLabel}'s data`);
          if (!/^[A-Za-z0-9+/]*={0,2}$/.test(data)) throw badRequest(`${itemLabel}'s data is not base64.`);
          return { kind: a.kind, name };
        }
        case 'path':
          return { kind: 'file', name: text({ min: 1, max: 1000 })(a.path, `${itemLabel}'s path`) };
        case 'reference':
          return { kind: 'reference', name: text({ min: 1, max: 200 })(a.id, `${itemLabel}'s id`) };
        default:
          throw badRequest(`${itemLabel} is of an unknown kind.`);
      }
    },
    { max: 50 },
  )(value, label);
};

const startBody = object({
  prompt: [promptText('The prompt'), 'The prompt'],
  machine_id: [text({ min: 1, max: 100 }), 'The machine'],
  agent: [text({ min: 1, max: 80 }), 'The agent'],
  folder: [text({ max: 1000 }), 'The folder'],
  environment: [optional(text({ oneOf: ['dev', 'preview', 'prod'] })), 'The environment'],
  task_number: [nullable(int({ min: 1 })), 'The task'],
  audience: [nullable(text({ oneOf: ['owner', 'project'] })), 'Who can open it'],
  model: [optional(text({ min: 1, max: 200 })), 'The model'],
  effort: [optional(text({ min: 1, max: 200 })), 'The effort'],
  attachments: [attachments, 'The attachments'],
  coordinator: [optional(bool()), 'The coordinator flag'],
  drafting_bot: [optional(bool()), 'The bot drafting flag'],
  words_only: [optional(bool()), 'The words-only flag'],
  title: [optional(text({ min: 1, max: TITLE_MAX })), 'The name'],
});
const promptBody = object({
  text: [promptText('The message'), 'The message'],
  attachments: [attachments, 'The attachments'],
  looking: [optional(text({ max: 2000 })), 'What you are looking at'],
});
const answerBody = object({
  request_id: [text({ min: 1, max: 200 }), 'The question'],
  option_id: [nullable(text({ min: 1, max: 200 })), 'The answer'],
});
const optionBody = object({
  option_id: [text({ min: 1, max: 200 }), 'The setting'],
  value: [
    (v, label) => {
      if (typeof v === 'boolean') return String(v);
      return text({ min: 1, max: 200 })(v, label);
    },
    'The value',
  ],
});
const audienceBody = object({
  audience: [text({ oneOf: ['owner', 'people', 'project'] }), 'Who can open it'],
  people: [list(text({ min: 1, max: 100 }), { max: 200 }), 'The people'],
});
const renameBody = object({
  title: [text({ min: 1, max: TITLE_MAX }), 'The name'],
});

/** Sessions: starting, reading and steering them. */
export function sessionRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  app.get('/projects/:projectId/sessions', (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const last_seq = lastSeq(store, project.id);
    return c.json({ sessions: listItems(store, user.id, project.id), last_seq });
  });

  app.get('/projects/:projectId/recent-sessions', (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    return c.json({ sessions: recentSessions(store, user.id, project.id) });
  });

  app.post('/projects/:projectId/sessions', async (c) => {
    const user = signedIn(ctx, c);
    const project = projectFor(store, user.id, c.req.param('projectId'));
    const body = await readMessage(c, startBody);
    if (project.status === 'archived') throw badRequest(`${project.name} is archived, so no session starts in it.`);
    if (project.status === 'completed') {
      throw badRequest(`${project.name} is completed, so no new session starts in it. Set it back to In progress first.`);
    }
    const session = startSession(store, user.id, project, {
      prompt: body.prompt,
      machine_id: body.machine_id,
      agent: body.agent,
      folder: body.folder,
      environment: body.environment ?? 'dev',
      task_number: body.task_number,
      audience: body.audience as 'owner' | 'project' | null,
      model: body.model,
      effort: body.effort,
      title: body.title?.replace(/\s+/g, ' '),
      attached: body.attachments,
      words_only: body.words_only === true,
    });
    return c.json(recordOf(session), 201);
  });

  // With "tail", only the latest events (from a prompt where one is near) and whether older ones
  // exist; the page draws those first and reads the rest in pages below.
  app.get('/sessions/:sessionId', (c) => {
    const user = signedIn(ctx, c);
    const session = openSession(store, user.id, c.req.param('sessionId'));
    const tail = queryInt(c, 'tail', null, 0, Number.MAX_SAFE_INTEGER);
    if (tail === null) return c.json({ session: recordOf(session), events: sessionEventsOf(store, session.id) });
    const page = sessionEventsTail(store, session.id, tail);
    return c.json({ session: recordOf(session), events: page.events, older: page.older });
  });

  app.get('/sessions/:sessionId/events', (c) => {
    const user = signedIn(ctx, c);
    const session = openSession(store, user.id, c.req.param('sessionId'));
    const before = queryInt(c, 'before', null, 1, Number.MAX_SAFE_INTEGER);
    const limit = queryInt(c, 'limit', EVENTS_PAGE, 1, EVENTS_PAGE_MAX)!;
    return c.json(sessionEventsBefore(store, session.id, before, limit));
  });

  app.post('/sessions/:sessionId/prompt', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'send messages here');
    const body = await readMessage(c, promptBody);
    prompt(store, session, body.text, body.attachments);
    return noContent(c);
  });

  app.post('/sessions/:sessionId/queue', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'queue messages here');
    const body = await readMessage(c, promptBody);
    queue(store, session, body.text, body.attachments);
    return noContent(c);
  });

  app.post('/sessions/:sessionId/answer', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'answer its questions');
    const body = await readBody(c, answerBody);
    answer(store, session, body.request_id, body.option_id);
    return noContent(c);
  });

  app.post('/sessions/:sessionId/option', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'change its agent settings');
    const body = await readBody(c, optionBody);
    setAgentOption(store, session, body.option_id, body.value);
    return noContent(c);
  });

  app.post('/sessions/:sessionId/audience', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'change who can open it');
    const body = await readBody(c, audienceBody);
    setAudience(store, session, user.id, body.audience as Audience, body.people);
    return noContent(c);
  });

  app.post('/sessions/:sessionId/rename', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'rename it');
    const body = await readBody(c, renameBody);
    rename(store, session, user.id, body.title.replace(/\s+/g, ' '));
    return noContent(c);
  });

  app.get('/sessions/:sessionId/files', async (c) => {
    const user = signedIn(ctx, c);
    const session = openSession(store, user.id, c.req.param('sessionId'));
    const record = recordOf(session);
    const query = (c.req.query('query') ?? '').slice(0, 200);
    if (record.folder === '') return c.json({ folder: '', files: [], folders: [] });
    const machine = record.machine ? machineOf(store, record.machine.id) : undefined;
    if (!machine?.online) throw badRequest(`${record.machine?.name ?? 'Its machine'} is offline, so the folder could not be listed.`);
    const reply = await runnerLink(store)!.request(machine.id, { type: 'files', session_id: session.id, folder: record.folder, query });
    return c.json(filesAnswer(record.folder, reply));
  });

  for (const [path, doing, act] of [
    ['cancel', 'stop its turn', (s: Parameters<typeof cancel>[1]) => cancel(store, s)],
    ['end', 'end it', (s: Parameters<typeof cancel>[1], userId: string) => endSession(store, s, userId)],
  ] as const) {
    app.post(`/sessions/:sessionId/${path}`, (c) => {
      const user = signedIn(ctx, c);
      act(ownSession(store, user.id, c.req.param('sessionId'), doing), user.id);
      return noContent(c);
    });
  }

  app.post('/sessions/:sessionId/continue', (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'continue it');
    return c.json({ id: continueSession(store, session, user.id) });
  });

  app.post('/sessions/:sessionId/discard', async (c) => {
    const user = signedIn(ctx, c);
    const session = ownSession(store, user.id, c.req.param('sessionId'), 'throw its work away');
    await discardSession(store, session, user.id);
    return noContent(c);
  });

  return app;
}

/** A runner's file listing, checked: relative paths only. */
export function filesAnswer(folder: string, reply: Record<string, unknown>): { folder: string; files: string[]; folders: string[] } {
  if (reply.ok !== true) throw badRequest(typeof reply.message === 'string' ? reply.message : 'The folder could not be read.');
  const paths = (v: unknown) =>
    Array.isArray(v) ? v.filter((p): p is string => typeof p === 'string' && !p.startsWith('/') && !p.split('/').includes('..')).slice(0, 50) : [];
  return { folder, files: paths(reply.files), folders: paths(reply.folders) };
}
