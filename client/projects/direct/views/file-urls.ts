// File bytes are fetched once per file id and kept as local addresses for the page's life.
import { api } from '../../../core/api/catalogue.ts';

const kept = new Map<string, Promise<string>>();

export function fileUrl(conversationId: string, fileId: string): Promise<string> {
  let url = kept.get(fileId);
  if (!url) {
    url = api.directFile(conversationId, fileId).then((blob) => URL.createObjectURL(blob));
    // A failed fetch may be tried again later.
    url.catch(() => kept.delete(fileId));
    kept.set(fileId, url);
  }
  return url;
}
