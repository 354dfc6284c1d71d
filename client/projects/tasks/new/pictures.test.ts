import { describe, expect, it } from 'vitest';
import { clampPictureWidth, insertPicture, pictureIds, pictureMarkdown, picturesIn, removePicture, setPictureWidth } from './pictures.ts';

const A = '0a1b2c3d-0000-4000-8000-00000000000a';
const B = '0a1b2c3d-0000-4000-8000-00000000000b';

describe('pictures in the description', () => {
  it('writes a picture as an image of the stored file, with its width as the title', () => {
    expect(pictureMarkdown('shot.png', A)).toBe(`![shot.png](dovrel-file:${A})`);
    expect(pictureMarkdown('a [b].png', A, 320)).toBe(`![a \\[b\\].png](dovrel-file:${A} "320")`);
  });

  it('finds pictures with their names and widths, and ignores other images', () => {
    const text = `Intro\n\n${pictureMarkdown('a [b].png', A, 320)}\n\n![x](https://e.com/x.png)\n${pictureMarkdown('b.png', B)}`;
    expect(picturesIn(text).map(({ id, name, width }) => ({ id, name, width }))).toEqual([
      { id: A, name: 'a [b].png', width: 320 },
      { id: B, name: 'b.png', width: null },
    ]);
    expect([...pictureIds(text)]).toEqual([A, B]);
  });

  it('sets and clears a width without touching the other pictures', () => {
    const text = `${pictureMarkdown('a.png', A)} and ${pictureMarkdown('b.png', B, 200)}`;
    expect(setPictureWidth(text, A, 400)).toBe(`${pictureMarkdown('a.png', A, 400)} and ${pictureMarkdown('b.png', B, 200)}`);
    expect(setPictureWidth(text, B, null)).toBe(`${pictureMarkdown('a.png', A)} and ${pictureMarkdown('b.png', B)}`);
  });

  it('removes a picture with its own line, or only itself inside a sentence', () => {
    expect(removePicture(`One\n${pictureMarkdown('a.png', A)}\nTwo`, A)).toBe('One\nTwo');
    expect(removePicture(`See ${pictureMarkdown('a.png', A)} here`, A)).toBe('See  here');
    expect(removePicture(pictureMarkdown('b.png', B), A)).toBe(pictureMarkdown('b.png', B));
  });

  it('puts a picture in a paragraph of its own at the caret', () => {
    const md = pictureMarkdown('a.png', A);
    expect(insertPicture('', 0, md)).toEqual({ text: md, caret: md.length });
    expect(insertPicture('Before after', 6, md).text).toBe(`Before\n\n${md}\n\n after`);
    expect(insertPicture('Line\n', 5, md).text).toBe(`Line\n\n${md}`);
  });

  it('keeps a dragged width between 120 pixels and the editor width', () => {
    expect([clampPictureWidth(40, 600), clampPictureWidth(333.4, 600), clampPictureWidth(900, 600)]).toEqual([120, 333, 600]);
  });
});
