import { Hono, type Context } from 'hono';
import { badRequest } from '../http/errors.ts';
import { bool, int, list, nullable, object, optional, text } from '../http/schema.ts';
import { conversationOf, openConversationWith, readUpTo, setMute, type Mute } from '../store/conversations.ts';
import {
  CARDS_MAX,
  conversationDetail,
  conversationItem,
  conversationList,
  deleteDirect,
  DIRECT_FILE_MAX,
  DIRECT_MESSAGE_MAX,
  directFileOr404,
  directFileView,
  directMessageView,
  dropDirectFile,
  editDirect,
  FILES_MAX,
  madeFrom,
  markUnread,
  reactDirect,
  sendDirect,
  uploadDirect,
  type CardKind,
} from '../store/direct-messages.ts';
import { workspaceFor } from '../store/workspaces.ts';
import { noContent, readBody, signedIn, type ApiContext } from './context.ts';
import { fileResponse, readBytes } from './tasks.ts';

const ID = text({ min: 1, max: 100 });
const card = (kinds: readonly string[]) =>
  object({
    kind: [text({ oneOf: [...kinds] }), 'The kind'],
    id: [ID, 'The id'],
  });
const sendBody = object({
  body: [text({ trim: false, max: DIRECT_MESSAGE_MAX * 2 }), 'The message'],
  reply_to: [optional(nullable(ID)), 'The message it answers'],
  cards: [optional(list(card(['task', 'thread', 'session']), { max: CARDS_MAX })), 'The cards'],
  files: [optional(list(ID, { max: FILES_MAX })), 'The files'],
});
const editBody = object({ body: [text({ trim: false, max: DIRECT_MESSAGE_MAX * 2 }), 'The message'] });
// An emoji is a short run of symbols, never words or markup.
const reactBody = object({
  emoji: [text({ min: 1, max: 32, pattern: /^[^\s\u0000-\u007f]+$/ }), 'The emoji'],
  on: [bool(), 'On'],
});
const madeBody = object({ card: [card(['task', 'thread']), 'The card'] });
const readBodyShape = object({ seq: [int({ min: 0 }), 'The position'] });
const muteBody = object({
  mute: [text({ oneOf: ['off', 'always', 'until'] }), 'The mute'],
  until: [optional(text({ max: 40 })), 'Until'],
});
const openBody = object({ with: [ID, 'Whom to message'] });

/** Direct conversations of a workspace: private to their two people, no project's record. */
export function directRoutes(ctx: ApiContext): Hono {
  const { store } = ctx;
  const app = new Hono();
  const mine = (c: Context) => {
    const user = signedIn(ctx, c);
    return { user, conversation: conversationOf(store, user.id, c.req.param('conversationId') ?? '') };
  };

  app.get('/workspaces/:workspaceId/conversations', (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    return c.json({ conversations: conversationList(store, workspace.id, user.id) });
  });

  app.post('/workspaces/:workspaceId/conversations', async (c) => {
    const user = signedIn(ctx, c);
    const { workspace } = workspaceFor(store, user.id, c.req.param('workspaceId'));
    const body = await readBody(c, openBody);
    return c.json(conversationItem(store, user.id, openConversationWith(store, workspace.id, user.id, body.with)));
  });

  app.get('/conversations/:conversationId', (c) => {
    const { user, conversation } = mine(c);
    return c.json(conversationDetail(store, user.id, conversation));
  });

  app.post('/conversations/:conversationId/messages', async (c) => {
    const { user, conversation } = mine(c);
    const body = await readBody(c, sendBody);
    const message = sendDirect(store, user.id, conversation, {
      body: body.body,
      reply_to: body.reply_to ?? null,
      cards: (body.cards ?? []).map((k) => ({ kind: k.kind as CardKind, id: k.id })),
      files: body.files ?? [],
    });
    return c.json(directMessageView(store, user.id, conversation, message), 201);
  });

  app.patch('/conversations/:conversationId/messages/:messageId', async (c) => {
    const { user, conversation } = mine(c);
    const body = await readBody(c, editBody);
    editDirect(store, user.id, conversation, c.req.param('messageId'), body.body);
    return noContent(c);
  });

  app.delete('/conversations/:conversationId/messages/:messageId', (c) => {
    const { user, conversation } = mine(c);
    deleteDirect(store, user.id, conversation, c.req.param('messageId'));
    return noContent(c);
  });

  app.post('/conversations/:conversationId/messages/:messageId/reactions', async (c) => {
    const { user, conversation } = mine(c);
    const body = await readBody(c, reactBody);
    reactDirect(store, user.id, conversation, c.req.param('messageId'), body.emoji, body.on);
    return noContent(c);
  });

  app.post('/conversations/:conversationId/messages/:messageId/made', async (c) => {
    const { user, conversation } = mine(c);
    const body = await readBody(c, madeBody);
    madeFrom(store, user.id, conversation, c.req.param('messageId'), body.card.kind as 'task' | 'thread', body.card.id);
    return noContent(c);
  });

  app.post('/conversations/:conversationId/read', async (c) => {
    const { user, conversation } = mine(c);
    const body = await readBody(c, readBodyShape);
    readUpTo(store, conversation, user.id, body.seq);
    return noContent(c);
  });

  app.post('/conversations/:conversationId/unread', (c) => {
    const { user, conversation } = mine(c);
    markUnread(store, user.id, conversation);
    return noContent(c);
  });

  app.put('/conversations/:conversationId/mute', async (c) => {
    const { user, conversation } = mine(c);
    const body = await readBody(c, muteBody);
    let mute: Mute | null = null;
    if (body.mute === 'always') mute = {};
    if (body.mute === 'until') {
      const at = Date.parse(body.until ?? '');
      if (Number.isNaN(at)) throw badRequest('“until” must be a time.', 'bad_until');
      if (at <= store.nowMs()) throw badRequest('Pick a time that is still ahead.', 'bad_until');
      mute = { until: new Date(at).toISOString() };
    }
    return c.json({ muted: setMute(store, conversation, user.id, mute) });
  });

  app.post('/conversations/:conversationId/files', async (c) => {
    const { user, conversation } = mine(c);
    const bytes = await readBytes(c, DIRECT_FILE_MAX, 'Keep a file under 10 MB.');
    const file = uploadDirect(store, user.id, conversation, c.req.query('name') ?? '', c.req.header('Content-Type'), bytes);
    return c.json(directFileView(file), 201);
  });

  app.get('/conversations/:conversationId/files/:fileId', (c) => {
    const { user, conversation } = mine(c);
    const file = directFileOr404(store, user.id, conversation, c.req.param('fileId'));
    return fileResponse(c, file.name, file.content_type, file.bytes);
  });

  app.delete('/conversations/:conversationId/files/:fileId', (c) => {
    const { user, conversation } = mine(c);
    dropDirectFile(store, user.id, conversation, c.req.param('fileId'));
    return noContent(c);
  });

  return app;
}
