// Attachments held in the box before sending, the 10 MB rule, and how each kind travels.
import type { Attachment } from '../../../core/api/sessions.ts';

export type ComposerAttachment =
  | { kind: 'image'; name: string; mime: string; data: string; url: string }
  | { kind: 'file'; name: string; mime: string; data: string }
  | { kind: 'path'; path: string; folder: boolean }
  | { kind: 'reference'; id: string; title: string }
  | { kind: 'task'; key: string; title: string; text: string }
  | { kind: 'thread'; id: string; title: string; text: string };

export const MAX_ATTACHED_BYTES = 10_485_760;

export const TOO_MUCH_NEW_SESSION = 'That is too much to send at once. Attach at most 10 MB with the first message.';
export const TOO_MUCH_COMPOSER = 'That is too much to send at once. Attach at most 10 MB with one message.';

/** Bytes of the image and file attachments, from their base64 length. */
export function attachedBytes(list: readonly ComposerAttachment[]): number {
  let bytes = 0;
  for (const a of list) if (a.kind === 'image' || a.kind === 'file') bytes += a.data.length * 0.75;
  return bytes;
}

/** One file as read: its attachment, or the reason it could not be read. */
export type ReadResult = { ok: true; attachment: ComposerAttachment } | { ok: false; name: string; reason?: string };

export type BatchResult = { ok: true; attachments: ComposerAttachment[] } | { ok: false; error: string };

/**
 * Adds a batch of read files to what the box holds. A batch that cannot be read, or that would
 * take the box past 10 MB, is refused whole.
 */
export function addBatch(held: readonly ComposerAttachment[], batch: readonly ReadResult[], where: 'new-session' | 'composer'): BatchResult {
  const failed = batch.find((r): r is Extract<ReadResult, { ok: false }> => !r.ok);
  if (failed) return { ok: false, error: failed.name ? `Could not read ${failed.name}.` : 'Could not read that file.' };
  const added = batch.map((r) => (r as Extract<ReadResult, { ok: true }>).attachment);
  const next = [...held, ...added];
  if (attachedBytes(next) > MAX_ATTACHED_BYTES) return { ok: false, error: where === 'new-session' ? TOO_MUCH_NEW_SESSION : TOO_MUCH_COMPOSER };
  return { ok: true, attachments: next };
}

export interface FileFacts {
  name: string;
  type: string;
}

/**
 * Turns a file's data address into an attachment: the data is what follows the first comma, the
 * type the file's or "application/octet-stream". A nameless picture is "pasted-image.png" (pasted
 * from the clipboard: "pasted-image.<subtype>"), any other nameless file "file".
 */
export function readAttachment(dataUrl: string, file: FileFacts, pasted = false): ComposerAttachment {
  const comma = dataUrl.indexOf(',');
  const data = comma >= 0 ? dataUrl.slice(comma + 1) : '';
  const mime = file.type || 'application/octet-stream';
  const picture = mime.startsWith('image/');
  if (picture) {
    const subtype = mime.slice('image/'.length).split(/[+;]/)[0] || 'png';
    const name = pasted ? `pasted-image.${subtype}` : file.name || 'pasted-image.png';
    return { kind: 'image', name, mime, data, url: dataUrl };
  }
  return { kind: 'file', name: file.name || 'file', mime, data };
}

/** What a message sends: images, files and paths (and, on the new-session page, references). */
export function wireAttachments(list: readonly ComposerAttachment[], withReferences = false): Attachment[] {
  const out: Attachment[] = [];
  for (const a of list) {
    if (a.kind === 'image' || a.kind === 'file') out.push({ kind: a.kind, name: a.name, mime: a.mime, data: a.data });
    else if (a.kind === 'path') out.push({ kind: 'path', path: a.path });
    else if (a.kind === 'reference' && withReferences) out.push({ kind: 'reference', id: a.id });
  }
  return out;
}

/** Texts of task and thread attachments, which travel inside the prompt. */
export function attachedTexts(list: readonly ComposerAttachment[]): string[] {
  return list.flatMap((a) => (a.kind === 'task' || a.kind === 'thread') && a.text.trim() !== '' ? [a.text] : []);
}

export interface TaskFacts {
  key: string;
  title: string;
  description?: string | null;
  /** The report's outcome, when the task has one. */
  outcome?: string | null;
}

/** "Task <key>: <title>", the description and "Its report: <outcome>", on separate lines. */
export function newSessionTaskText(task: TaskFacts): string {
  return [`Task ${task.key}: ${task.title}`, task.description?.trim() ?? '', task.outcome ? `Its report: ${task.outcome}` : '']
    .filter((l) => l !== '')
    .join('\n');
}

/** In the composer and the agent talk: the title line and, when there is one, the description. */
export function composerTaskText(task: TaskFacts): string {
  const description = task.description?.trim() ?? '';
  return description ? `Task ${task.key}: ${task.title}\n${description}` : `Task ${task.key}: ${task.title}`;
}

export interface ThreadFacts {
  title: string;
  messages: { author: { display_name: string } | null; body: string }[];
}

const messageLines = (thread: ThreadFacts): string[] =>
  thread.messages.map((m) => `${m.author?.display_name || 'Someone'}: ${m.body}`);

export function newSessionThreadText(thread: ThreadFacts): string {
  return [`Thread \u201c${thread.title}\u201d`, ...messageLines(thread)].join('\n');
}

export function composerThreadText(thread: ThreadFacts): string {
  return [`Thread "${thread.title}":`, ...messageLines(thread)].join('\n');
}
