// The one start request every starting point sends, with the differences of each sender kept in
// one table, so a sender cannot drift from the others.
import type { Attachment, NewSession } from '../../../core/api/sessions.ts';
import { normaliseAttachments } from '../../../core/api/sessions.ts';
import { wireAttachments, type ComposerAttachment } from './attachments.ts';

export type StartSender =
  | 'new-session'
  | 'task'
  | 'bug'
  | 'canvas'
  | 'agent-talk'
  | 'draft-talk'
  | 'bot-draft'
  | 'bot-try'
  | 'task-draft';

type AttachKinds = 'all' | 'none' | 'references' | 'talk';

interface SenderRule {
  /** Where the folder comes from: the picked one, the machine's first share, or none. */
  folder: 'picked' | 'first-share' | 'first-share-or-none' | 'none';
  /** A fixed environment, or the picked one with its default. */
  environment: 'picked' | 'dev';
  task: boolean;
  audience: 'default' | 'owner' | 'none';
  attachments: AttachKinds;
}

export const SENDERS: Record<StartSender, SenderRule> = {
  'new-session': { folder: 'picked', environment: 'picked', task: true, audience: 'default', attachments: 'all' },
  task: { folder: 'first-share', environment: 'picked', task: true, audience: 'default', attachments: 'none' },
  bug: { folder: 'first-share', environment: 'dev', task: true, audience: 'default', attachments: 'none' },
  canvas: { folder: 'first-share', environment: 'dev', task: false, audience: 'default', attachments: 'references' },
  'agent-talk': { folder: 'first-share-or-none', environment: 'dev', task: false, audience: 'none', attachments: 'talk' },
  'draft-talk': { folder: 'none', environment: 'dev', task: false, audience: 'owner', attachments: 'references' },
  'bot-draft': { folder: 'none', environment: 'dev', task: false, audience: 'owner', attachments: 'none' },
  'bot-try': { folder: 'none', environment: 'dev', task: false, audience: 'owner', attachments: 'none' },
  'task-draft': { folder: 'first-share', environment: 'dev', task: false, audience: 'owner', attachments: 'references' },
};

export const CANVAS_MAX_REFERENCES = 10;

export interface StartInput {
  prompt: string;
  machine: { id: string; shares: readonly string[] };
  agentId: string;
  /** The folder picked on the new-session page. */
  folder?: string;
  /** The environment picked, where the sender lets one be picked; `dev` otherwise. */
  environment?: string;
  taskNumber?: number | null;
  /** The default audience preference of this device. */
  defaultAudience: 'owner' | 'project';
  model?: string | null;
  effort?: string | null;
  attachments?: readonly ComposerAttachment[];
  /** Agent talk: what the reader is looking at. */
  looking?: string;
  /** Bot test runs carry the bot being tried. */
  tryingBot?: NewSession['trying_bot'];
}

function pickAttachments(kinds: AttachKinds, list: readonly ComposerAttachment[]): Attachment[] {
  switch (kinds) {
    case 'none':
      return [];
    case 'references':
      return list.flatMap((a) => (a.kind === 'reference' ? [{ kind: 'reference' as const, id: a.id }] : []));
    case 'talk':
      return wireAttachments(list.filter((a) => a.kind !== 'path'), true);
    case 'all':
      return wireAttachments(list, true);
  }
}

/** The body of `startSession` for a sender. */
export function buildStartRequest(sender: StartSender, input: StartInput): NewSession {
  const rule = SENDERS[sender];
  const firstShare = input.machine.shares[0] ?? '';
  const folder =
    rule.folder === 'picked' ? (input.folder ?? '') : rule.folder === 'none' ? '' : rule.folder === 'first-share' ? firstShare : firstShare;
  const body: NewSession = {
    prompt: input.prompt,
    machine_id: input.machine.id,
    agent: input.agentId,
    folder,
    environment: rule.environment === 'picked' ? input.environment || 'dev' : 'dev',
    task_number: rule.task ? (input.taskNumber ?? null) : null,
    audience: rule.audience === 'default' ? input.defaultAudience : rule.audience === 'owner' ? 'owner' : null,
    attachments: normaliseAttachments(pickAttachments(rule.attachments, input.attachments ?? [])),
  };
  if (input.model) body.model = input.model;
  if (input.effort) body.effort = input.effort;
  if (sender === 'agent-talk') {
    body.coordinator = true;
    if (input.looking !== undefined) body.looking = input.looking;
  }
  if (sender === 'bot-draft') body.drafting_bot = true;
  if (sender === 'bot-try' && input.tryingBot) body.trying_bot = input.tryingBot;
  if (sender === 'task-draft') body.words_only = true;
  return body;
}

export const START_FAILED = 'The session did not start.';
export const START_FAILED_NEW_SESSION = 'Could not start the session.';

/** A task picked on the new-session page is claimed first unless it already is. */
export const needsClaim = (task: { state: string } | null): boolean => task !== null && task.state !== 'claimed';
