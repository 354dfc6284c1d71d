// Files going up for a new task: refused over 10 MB before a byte is sent, uploaded with progress,
// taken off again (which drops them on the server too).
import { useCallback, useRef, useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { notice } from '../../../core/ui/notice.ts';
import { parseTaskFile } from '../model/index.ts';
import { isPictureType, notAddedTitle, TOO_BIG_TEXT, tooBig, type Upload } from './files.ts';
import { refusal } from '../model/refusal.ts';

export interface Uploads {
  list: Upload[];
  /** Uploads a file; answers the stored file's id, or null when it was not added. */
  add(file: File | Blob, name: string): Promise<{ id: string; picture: boolean; name: string } | null>;
  takeOff(key: string): void;
  clear(): void;
}

let nextKey = 1;

export function useUploads(projectId: string): Uploads {
  const [list, setList] = useState<Upload[]>([]);
  const project = useRef(projectId);
  project.current = projectId;
  const latest = useRef(list);
  latest.current = list;

  const change = (key: string, patch: Partial<Upload>) => setList((l) => l.map((u) => (u.key === key ? { ...u, ...patch } : u)));

  const add = useCallback(async (file: File | Blob, name: string) => {
    if (tooBig(file.size)) {
      notice({ tone: 'red', title: notAddedTitle(name), detail: TOO_BIG_TEXT });
      return null;
    }
    const key = `u${nextKey++}`;
    const picture = isPictureType(file.type);
    setList((l) => [...l, { key, name, size: file.size, picture, progress: 0, fileId: null }]);
    try {
      const answer = await api.uploadTaskFile(project.current, file, (fraction) => change(key, { progress: fraction }));
      const stored = parseTaskFile(answer);
      if (!stored) throw new Error('no file');
      change(key, { fileId: stored.id, progress: 1, size: stored.size || file.size });
      return { id: stored.id, picture, name };
    } catch (error) {
      setList((l) => l.filter((u) => u.key !== key));
      notice({ tone: 'red', title: notAddedTitle(name), detail: refusal(error, 'That did not work.') });
      return null;
    }
  }, []);

  const takeOff = useCallback((key: string) => {
    const gone = latest.current.find((u) => u.key === key);
    if (gone?.fileId) api.dropTaskFile(project.current, gone.fileId).catch(() => undefined);
    setList((l) => l.filter((u) => u.key !== key));
  }, []);

  return { list, add, takeOff, clear: useCallback(() => setList([]), []) };
}
