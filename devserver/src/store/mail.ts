// The mails the server "sent": kept in the outbox that /dev/outbox shows.
import { defineDomain, type StoreCore } from './core.ts';
import type { Mail } from './types.ts';

export const mailDomain = defineDomain({ name: 'mail', empty: () => ({ outbox: [] as Mail[] }) });

export function sendMail(core: StoreCore, mail: Omit<Mail, 'sent_at'>): void {
  const sent: Mail = { ...mail, sent_at: core.now() };
  core.state(mailDomain).outbox.push(sent);
  core.emit({ type: 'mail', mail: sent });
}

export function outbox(core: StoreCore): Mail[] {
  return core.state(mailDomain).outbox;
}
