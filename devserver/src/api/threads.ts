import { Hono, type Context } from 'hono';
import { notFound } from '../http/errors.ts';
import { bool, int, list, nullable, object, optional, text, type Check } from '../http/schema.ts';
import { threadDetail, threadsAnswer, threadToTask } from '../store/discuss.ts';
import { doneMentions, openMentions, projectMentions, setMention } from '../store/mentions.ts';
import { workspaceFor } from '../store/workspaces.ts';
import { readableProject, writableProject } from '../store/tasks.ts';
import { answerAsked, checkAgentAsks } from '../store/thread-answers.ts';
import {
  MESSAGE_MAX,
  THREAD_TITLE_MAX,
  deleteMessage,
  editMessage,
  react,
  readEverything,
  readThread,
  replyToThread,
  resolveThread,
  searchThreads,
  startThread,
  threadById,
} from '../store/threads.ts';
import type { Project } from '../store/types.ts';
import { readBody, signedIn, type ApiContext } from './context.ts';

const ID = text({ min: 1, max: 100 });
const agentAsk = object({
  machine_id: [ID, 'The machine'],
  agent: [ID, 'The agent'],
  folder: [text({ max: 4096 }), 'The folder'],
});
const field = <T>(check: Check<T>, label: string): [Check<T>, string] => [check, label];
const asks = {
  mentions: field(optional(list(ID, { max: 50 })), 'The mentions'),
  bots: field(optional(list(ID, { max: 20 })), 'The bots'),
  agents: field(optional(list(agentAsk, { max: 20 })), 'The agents'),
};
const BODY = field(text({ trim: false, max: MESSAGE_MAX * 2 }), 'The message');
const startBody = object({ title: [optional(text({ max: THREAD_TITLE_MAX * 2 })), 'The title'], body: BODY, ...asks });
const replyBody = object({ body: BODY, reply_to: [optional(nullable(ID)), 'The message it answers'], ...asks });
const editBody = object({ body: BODY, mentions: [optional(list(ID, { max: 50 })), 'The mentions'] });
const reactBody = object({ emoji: [text({ min: 1, max: 64 }), 'The emoji'], on: [bool(), 'On'] });
const toTaskBody = object({
  title: [optional(nullable(text({ max: 400 }))), 'The title'],
  assignee_id: [optional(nullable(ID)), 'Who it is for'],
  labels: [optional(list(ID, { max: 50 })), 'The labels'],
  needs: [optional(list(int({ min: 1 }), { max: 100 })), 'The needs'],
  keep_thread: [optional(bool()), 'Keep the thread'],
});
const mentionBody = object({ state: [text({ oneOf: ['read', 'done'] }), 'The state'] });

const GONE = 'That thread does not exist, or you cannot open it.';

/** Discuss: threads, their messages, reactions, read marks, mentions and tasks made from threads. */
export function threadRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();

  const threadIn = (project: Project, c: Context) => {
    const thread = threadById(store, project.id, c.req.param('threadId') ?? '');
    if (!thread) throw notFound(GONE);
    return thread;
  };
  const reading = (c: Context) => {
    const user = signedIn(ctx, c);
    return { user, project: readableProject(store, user.id, c.req.param('projectId') ?? '') };
  };
  const writing = (c: Context) => {
    const user = signedIn(ctx, c);
    return { user, project: writableProject(store, user.id, c.req.param('projectId') ?? '') };
  };

  app.get('/projects/:projectId/threads', (c) => {
    const { user, project } = reading(c);
    return c.json(threadsAnswer(store, user.id, project));
  });

  app.get('/projects/:projectId/threads/search', (c) => {
    const { project } = reading(c);
    return c.json({ thread_ids: searchThreads(store, project.id, (c.req.query('q') ?? '').slice(0, 500)) });
  });

  app.post('/projects/:projectId/threads', async (c) => {
    const { user, project } = writing(c);
    const body = await readBody(c, startBody);
    const agents = checkAgentAsks(store, user.id, body.agents ?? []);
    const thread = startThread(store, user.id, project, { title: body.title ?? '', body: body.body, mentions: body.mentions ?? [], bots: body.bots, agents });
    answerAsked(store, user.id, thread, thread.messages[0]);
    return c.json(threadDetail(store, project, thread).thread, 201);
  });

  app.post('/projects/:projectId/threads/read', (c) => {
    const { user, project } = reading(c);
    readEverything(store, user.id, project.id);
    return c.body(null, 204);
  });

  app.get('/projects/:projectId/threads/:threadId', (c) => {
    const { project } = reading(c);
    return c.json(threadDetail(store, project, threadIn(project, c)));
  });

  app.post('/projects/:projectId/threads/:threadId/replies', async (c) => {
    const { user, project } = writing(c);
    const thread = threadIn(project, c);
    const body = await readBody(c, replyBody);
    const agents = checkAgentAsks(store, user.id, body.agents ?? []);
    const message = replyToThread(store, user.id, thread, { body: body.body, reply_to: body.reply_to ?? null, mentions: body.mentions ?? [], bots: body.bots, agents });
    answerAsked(store, user.id, thread, thread.messages.at(-1)!);
    return c.json(message, 201);
  });

  app.patch('/projects/:projectId/threads/:threadId/messages/:messageId', async (c) => {
    const { user, project } = writing(c);
    const thread = threadIn(project, c);
    const body = await readBody(c, editBody);
    editMessage(store, user.id, thread, c.req.param('messageId'), body.body, body.mentions ?? []);
    return c.body(null, 204);
  });

  app.delete('/projects/:projectId/threads/:threadId/messages/:messageId', (c) => {
    const { user, project } = writing(c);
    deleteMessage(store, user.id, threadIn(project, c), c.req.param('messageId'));
    return c.body(null, 204);
  });

  app.post('/projects/:projectId/threads/:threadId/messages/:messageId/reactions', async (c) => {
    const { user, project } = writing(c);
    const thread = threadIn(project, c);
    const body = await readBody(c, reactBody);
    react(store, user.id, thread, c.req.param('messageId'), body.emoji, body.on);
    return c.body(null, 204);
  });

  for (const [path, resolve] of [['resolve', true], ['reopen', false]] as const) {
    app.post(`/projects/:projectId/threads/:threadId/${path}`, (c) => {
      const { user, project } = writing(c);
      const thread = threadIn(project, c);
      resolveThread(store, user.id, thread, resolve);
      return c.json(threadDetail(store, project, thread).thread);
    });
  }

  app.post('/projects/:projectId/threads/:threadId/task', async (c) => {
    const { user, project } = writing(c);
    const thread = threadIn(project, c);
    const body = await readBody(c, toTaskBody);
    const task = threadToTask(store, user.id, project, thread, {
      title: body.title ?? null,
      assignee_id: body.assignee_id ?? null,
      labels: body.labels ?? [],
      needs: body.needs ?? [],
      keep_thread: body.keep_thread ?? true,
    });
    return c.json(task, 201);
  });

  app.post('/projects/:projectId/threads/:threadId/read', (c) => {
    const { user, project } = reading(c);
    readThread(store, user.id, threadIn(project, c));
    return c.body(null, 204);
  });

  app.get('/projects/:projectId/mentions', (c) => {
    const { user, project } = reading(c);
    return c.json({ mentions: projectMentions(store, user.id, project.id) });
  });

  app.post('/projects/:projectId/mentions/:messageId', async (c) => {
    const { user, project } = reading(c);
    const body = await readBody(c, mentionBody);
    setMention(store, user.id, project.id, c.req.param('messageId'), body.state as 'read' | 'done');
    return c.body(null, 204);
  });

  app.get('/workspaces/:workspaceId/mentions', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    return c.json({ mentions: openMentions(store, workspace.id, user.id), done: doneMentions(store, workspace.id, user.id) });
  });

  return app;
}
