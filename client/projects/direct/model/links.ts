import { routes } from '../../../core/routes/builders.ts';

/** A conversation's address: the People page with "c"; a message's also sets "m". */
export function conversationLink(slug: string, projectKey: string, conversationId: string, messageId?: string): string {
  const m = messageId ? `&m=${encodeURIComponent(messageId)}` : '';
  return `${routes.project(slug, projectKey, 'people')}?c=${encodeURIComponent(conversationId)}${m}`;
}
