// Files going with a new task: the size limit, size texts, and which uploads the task is sent with.

import { fileSize, tooLarge } from '../model/index.ts';

export const TOO_BIG_TEXT = 'Keep a file under 10 MB.';

const PICTURE_TYPES = new Set(['image/png', 'image/jpeg', 'image/gif', 'image/webp']);

export function isPictureType(contentType: string): boolean {
  return PICTURE_TYPES.has(contentType.toLowerCase());
}

export const notAddedTitle = (name: string): string => `${name} was not added`;

/** Refused before any byte is sent. */
export const tooBig = tooLarge;

export interface Upload {
  /** Local key, known before the server gives an id. */
  key: string;
  name: string;
  size: number;
  picture: boolean;
  /** 0 to 1 while uploading. */
  progress: number;
  /** The stored file's id once uploaded. */
  fileId: string | null;
}

export function uploadLine(upload: Upload, inDescription: boolean): string {
  if (upload.fileId === null) return `Uploading, ${Math.floor(upload.progress * 100)}%`;
  return inDescription ? `in the description · ${fileSize(upload.size)}` : fileSize(upload.size);
}

export const stillUploading = (uploads: readonly Upload[]): boolean => uploads.some((u) => u.fileId === null);

/**
 * The file ids a new task is sent with: uploaded files that are not pictures, and pictures still
 * written in the description (one taken out of the text is left behind).
 */
export function filesToSend(uploads: readonly Upload[], pictureIds: ReadonlySet<string>): string[] {
  const ids: string[] = [];
  for (const u of uploads) {
    if (u.fileId === null) continue;
    if (!u.picture || pictureIds.has(u.fileId)) ids.push(u.fileId);
  }
  return ids;
}

/** What the attachments list shows: non-pictures, and pictures still in the description. */
export function shownUploads(uploads: readonly Upload[], pictureIds: ReadonlySet<string>): Upload[] {
  return uploads.filter((u) => !u.picture || u.fileId === null || pictureIds.has(u.fileId));
}
