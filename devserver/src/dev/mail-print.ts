import type { Mail } from '../store/types.ts';

/**
 * A sent mail as terminal lines, so whoever runs the server locally can sign in without a mail
 * server: who it is for, its subject, and the code and link it carries.
 */
export function mailLines(mail: Pick<Mail, 'to' | 'subject' | 'code' | 'link'>): string {
  const lines = [`Mail to ${mail.to}: ${mail.subject}`];
  if (mail.code) lines.push(`  code ${mail.code}`);
  if (mail.link) lines.push(`  link ${mail.link}`);
  return `${lines.join('\n')}\n`;
}
