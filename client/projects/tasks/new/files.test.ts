import { describe, expect, it } from 'vitest';
import { filesToSend, isPictureType, shownUploads, stillUploading, tooBig, uploadLine, type Upload } from './files.ts';

const up = (key: string, picture: boolean, fileId: string | null, progress = 1): Upload => ({ key, name: `${key}.bin`, size: 2048, picture, progress, fileId });

describe('task files', () => {
  it('refuses anything over 10 MB before upload', () => {
    expect(tooBig(10_485_760)).toBe(false);
    expect(tooBig(10_485_761)).toBe(true);
    expect(tooBig(11 * 1024 * 1024)).toBe(true);
  });

  it('knows pictures by their type', () => {
    expect(['image/png', 'image/JPEG', 'image/svg+xml', 'application/pdf'].map(isPictureType)).toEqual([true, true, false, false]);
  });

  it('sends uploaded files and only the pictures still in the description', () => {
    const uploads = [up('doc', false, 'f-doc'), up('kept', true, 'f-kept'), up('gone', true, 'f-gone'), up('busy', false, null, 0.3)];
    const inText = new Set(['f-kept']);
    expect(filesToSend(uploads, inText)).toEqual(['f-doc', 'f-kept']);
    expect(shownUploads(uploads, inText).map((u) => u.key)).toEqual(['doc', 'kept', 'busy']);
    expect(stillUploading(uploads)).toBe(true);
    expect(stillUploading(uploads.slice(0, 3))).toBe(false);
  });

  it('says how far an upload got, or its size and place', () => {
    expect(uploadLine(up('a', false, null, 0.426), false)).toBe('Uploading, 42%');
    expect(uploadLine(up('a', false, 'f'), false)).toBe('2 KB');
    expect(uploadLine(up('a', true, 'f'), true)).toBe('in the description · 2 KB');
  });
});
