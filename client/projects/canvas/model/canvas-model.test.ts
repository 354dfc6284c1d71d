import { describe, expect, it } from 'vitest';
import { buildFrames, canvasCount, dropTarget, frameWidth, itemsWidth, kindCounts, pickedTip, shownReferences, statePill, type KindGroup } from './frames.ts';
import { parseReferences, type CanvasDecision, type CanvasReport, type CanvasTask, type Reference } from './reference.ts';
import {
  activityActor,
  activityText,
  bareAddress,
  cardLine,
  displayTitle,
  isSingleWebAddress,
  listKindText,
  looksLikeAddress,
  noCopyLine,
  panelLine,
  panelTitle,
  videoThumbnail,
} from './words.ts';

const robin = { id: 'u1', display_name: 'Robin Hale' };
const maya = { id: 'u2', display_name: 'Maya Lindqvist' };

function ref(over: Partial<Reference> & { id?: string } = {}): Reference {
  return {
    id: 'r1', kind: 'page', url: 'https://www.web.dev/lcp/', title: 'LCP', site: 'web.dev', author: null, author_handle: null, author_avatar: null,
    body: 'Words kept', note: '', media: [], length_seconds: null, at_seconds: null, chapter: null, sent_by: maya, added_on_canvas: false,
    shared_at: '2026-12-01T10:00:00Z', task: null, comments: 0, created_at: '2026-12-01T10:00:00Z', ...over,
  };
}

describe('display titles', () => {
  const line75 = 'x'.repeat(75);
  it.each([
    ['a page by its title', ref(), 'LCP'],
    ['a page without a title by its address', ref({ title: '' }), 'web.dev/lcp'],
    ['a post by its first line, with its author', ref({ kind: 'post', title: '', author: 'Baymard', body: '\nFewer fields.\nMore' }), 'Baymard: Fewer fields.'],
    ['a post without an author by its first line alone', ref({ kind: 'post', title: 'T', body: 'Only words' }), 'Only words'],
    ['a post cut beyond 70', ref({ kind: 'post', body: line75 }), `${'x'.repeat(69)}…`],
    ['a post of exactly 70 kept whole', ref({ kind: 'post', body: 'y'.repeat(70) }), 'y'.repeat(70)],
    ['a post without words by its title', ref({ kind: 'post', title: 'A post', body: '' }), 'A post'],
  ])('%s', (_what, r, title) => expect(displayTitle(r)).toBe(title));

  it('titles a post with an author "Post by" in the panel', () => {
    expect(panelTitle(ref({ kind: 'post', author: 'Baymard', body: 'x' }))).toBe('Post by Baymard');
    expect(panelTitle(ref())).toBe('LCP');
  });
});

describe('cards, rows and the panel line per kind', () => {
  it.each([
    ['a YouTube video with its transcript', ref({ kind: 'video', url: 'https://www.youtube.com/watch?v=abcdefgh', site: 'Vids' }), 'YouTube · transcript kept', 'Video, transcript kept'],
    ['another video without one', ref({ kind: 'video', url: 'https://vimeo.com/1', site: '', body: '' }), 'Video · Maya', 'Video'],
    ['a post on its site', ref({ kind: 'post', site: 'Mastodon' }), 'post on Mastodon · Maya', 'Post on Mastodon'],
    ['a post without a site', ref({ kind: 'post', site: '' }), 'post on X · Maya', 'Post on X'],
    ['a page with a copy', ref(), 'web.dev · Maya', 'Page, a copy kept'],
    ['a page without a site or copy, sent by the reader and not shown', ref({ site: '', body: '', sent_by: robin, shared_at: null }), 'Page · you · only you', 'Page'],
    ['words picked on a page', ref({ kind: 'selection', site: '' }), 'Part of a page · Maya', 'Words picked on a page'],
  ])('%s', (_what, r, card, kind) => {
    expect(cardLine(r, robin.id)).toBe(card);
    expect(listKindText(r)).toBe(kind);
  });

  it.each([
    ['sent from the browser and filed', ref({ task: { number: 3, key: 'STO-3', title: 'T' } }), 'web.dev/lcp · sent by Maya from the browser · a copy is kept · filed under STO-3'],
    ['added by the reader, not shown', ref({ added_on_canvas: true, sent_by: robin, shared_at: null, body: '' }), 'web.dev/lcp · added by you on the Canvas · no copy was kept · only you see it'],
    ['a video with its transcript, someone else\'s and not shown', ref({ kind: 'video', url: 'http://v.test/', shared_at: null }), 'v.test · sent by Maya from the browser · the transcript is kept · only Maya sees it'],
  ])('panel line: %s', (_what, r, line) => expect(panelLine(r, robin.id)).toBe(line));

  it.each([
    ['https://www.youtube.com/watch?v=AQqFZ5t8uNc', [], 'https://i.ytimg.com/vi/AQqFZ5t8uNc/mqdefault.jpg'],
    ['https://m.youtube.com/watch?v=AQqFZ5t8uNc&t=3', [], 'https://i.ytimg.com/vi/AQqFZ5t8uNc/mqdefault.jpg'],
    ['https://notyoutube.com/watch?v=AQqFZ5t8uNc', [{ kind: 'video' as const, url: 'v.mp4' }, { kind: 'picture' as const, url: 'p.jpg' }], 'p.jpg'],
    ['https://vimeo.com/1', [{ kind: 'video' as const, url: 'v.mp4' }], 'v.mp4'],
    ['https://vimeo.com/1', [], null],
  ])('thumbnail of %s', (url, media, thumb) => expect(videoThumbnail({ url, media })).toBe(thumb));

  it.each([
    ['https://www.a.test/x/', 'a.test/x'],
    ['http://127.0.0.1:8080/', '127.0.0.1:8080'],
    ['a.test', 'a.test'],
  ])('bare address of %s', (url, bare) => expect(bareAddress(url)).toBe(bare));
});

describe('frames', () => {
  const tasks: CanvasTask[] = [
    { number: 1, key: 'STO-1', title: 'Cart', state: 'completed' },
    { number: 2, key: 'STO-2', title: 'A much longer title for the second task here', state: 'blocked' },
    { number: 3, key: 'STO-3', title: 'Gallery', state: 'claimed' },
  ];
  const filed = (n: number) => ({ number: n, key: `STO-${n}`, title: tasks[n - 1].title });
  const refs = [
    ref({ id: 'a', task: filed(1), created_at: '2026-12-01T00:00:00Z' }),
    ref({ id: 'b', task: filed(2), created_at: '2026-12-03T00:00:00Z', kind: 'post' }),
    ref({ id: 'c', task: null, created_at: '2026-12-05T00:00:00Z', kind: 'video' }),
  ];
  const reports: CanvasReport[] = [{ id: 'rep', title: 'Done', task_number: 1, author: robin, posted_at: '2026-12-04T00:00:00Z' }];
  const decisions: CanvasDecision[] = [{ id: 'd', text: 'One page', task_number: 3, created_at: '2026-12-02T00:00:00Z' }];

  it('orders frames by their newest item and ends with "Not filed yet"', () => {
    const frames = buildFrames(refs, tasks, reports, decisions, true);
    expect(frames.map((f) => [f.key || f.title, f.refs.length, f.reports.length, f.decisions.length])).toEqual([
      ['STO-1', 1, 1, 0], // its report is newer than the reference of STO-2
      ['STO-2', 1, 0, 0],
      ['STO-3', 0, 0, 1],
      ['Not filed yet', 1, 0, 0],
    ]);
  });

  it('shows frames of reports alone with no "Not filed yet"', () => {
    expect(buildFrames([], tasks, reports, [], true).map((f) => f.key)).toEqual(['STO-1']);
    expect(buildFrames([], tasks, [], [], true)).toEqual([]);
  });

  it('leaves reports, decisions and their frames out while searching or filtering', () => {
    const shown = shownReferences(refs, new Set(), 'cart');
    expect(shown.withRecord).toBe(false);
    expect(buildFrames(shown.refs, tasks, reports, decisions, shown.withRecord).map((f) => f.key)).toEqual(['STO-1']);
    const posts = shownReferences(refs, new Set<KindGroup>(['posts']), '');
    expect(posts.refs.map((r) => r.id)).toEqual(['b']);
    expect(kindCounts(refs)).toEqual({ posts: 1, videos: 1, links: 1 });
  });

  it('searches title, site, author, note and the task key and title', () => {
    const r = ref({ title: 'T', site: 'Site', author: 'Ann', note: 'why', task: filed(3) });
    for (const q of ['t', 'SITE', 'ann', 'why', 'sto-3', 'galler']) expect(shownReferences([r], new Set(), q).refs).toHaveLength(1);
    expect(shownReferences([r], new Set(), 'nothing').refs).toHaveLength(0);
  });

  it.each([
    [0, 190],
    [1, 190],
    [2, 368],
    [4, 724],
    [9, 724],
  ])('items width of %i is %i', (n, w) => expect(itemsWidth(n)).toBe(w));

  it.each([
    [1, 'Cart', 190],
    [1, 'x'.repeat(20), 260],
    [1, 'x'.repeat(60), 420],
    [3, 'x'.repeat(60), 546],
  ])('frame of %i items titled %s is %i wide', (n, title, w) => expect(frameWidth(n, title)).toBe(w));

  it('sends nothing for a drop on the frame a card is in', () => {
    const a = refs[0];
    expect(dropTarget(a, { number: 1 })).toBeNull();
    expect(dropTarget(a, { number: 2 })).toEqual({ task: 2 });
    expect(dropTarget(a, { number: null })).toEqual({ task: null });
    expect(dropTarget(refs[2], { number: null })).toBeNull();
  });

  it('counts references with the reports and decisions', () => {
    expect(canvasCount(refs, reports, decisions)).toBe(5);
  });

  it.each([
    ['completed', 'Done', 'run'],
    ['claimed', 'Claimed', 'run'],
    ['blocked', 'Blocked', 'fail'],
    ['failed', 'Failed', 'fail'],
    ['ready', 'Ready', ''],
  ])('pill of %s', (state, text, tone) => expect(statePill(state)).toEqual({ text, tone }));

  it('tips up to four picked titles', () => {
    expect(pickedTip(['a', 'b'])).toBe('a, b. Press to let go');
    expect(pickedTip(['a', 'b', 'c', 'd', 'e'])).toBe('a, b, c, d, …. Press to let go');
  });
});

describe('activity and the add dialog', () => {
  it.each([
    [{ kind: 'reference.shared', title: 'LCP', added: true, task_key: null }, 'added LCP to the Canvas'],
    [{ kind: 'reference.shared', title: 'LCP', added: false, task_key: null }, 'showed LCP to the team'],
    [{ kind: 'reference.filed', title: 'LCP', added: false, task_key: 'STO-2' }, 'filed LCP under STO-2'],
    [{ kind: 'reference.filed', title: 'LCP', added: false, task_key: null }, 'took LCP out of its task'],
    [{ kind: 'reference.commented', title: 'LCP', added: false, task_key: null }, 'commented on LCP'],
    [{ kind: 'reference.deleted', title: '', added: false, task_key: null }, 'deleted a reference'],
  ])('%j reads "%s"', (item, text) => expect(activityText(item)).toBe(text));

  it('names the actor as You, their first name or Someone', () => {
    expect([activityActor(robin, 'u1'), activityActor(maya, 'u1'), activityActor(null, 'u1')]).toEqual(['You', 'Maya', 'Someone']);
  });

  it.each([
    ['This server reads only pages on its own machine.', 'No copy: this server reads only pages on its own machine. The link is kept.'],
    ['The page answered 404', 'No copy: the page answered 404. The link is kept.'],
  ])('no-copy line for %s', (reason, line) => expect(noCopyLine(reason)).toBe(line));

  it.each([
    ['https://web.dev/lcp', true],
    ['web.dev', true],
    ['127.0.0.1:8080/page', true],
    ['http://localhost:3000/x', false],
    ['a.b', false],
    ['mailto:a@b.com', false],
    ['javascript:alert(1)', false],
    ['two words.com', false],
    ['', false],
  ])('%s looks like an address: %s', (text, yes) => expect(looksLikeAddress(text)).toBe(yes));

  it.each([
    ['https://web.dev/lcp', true],
    ['  http://127.0.0.1:9/x  ', true],
    ['web.dev', false],
    ['see https://web.dev', false],
    ['ftp://a.test/', false],
  ])('pasted %s is a single web address: %s', (text, yes) => expect(isSingleWebAddress(text)).toBe(yes));
});

describe('reading answers', () => {
  it('reads references loosely and drops what has no id', () => {
    const list = parseReferences({ references: [{ id: 'r1', kind: 'weird', title: 5, media: [{ kind: 'video', url: 'v' }, { url: 3 }], comments: 2, task: { number: 4, key: 'K-4', title: 'T' } }, { title: 'no id' }] });
    expect(list).toHaveLength(1);
    expect(list[0]).toMatchObject({ kind: 'page', title: '', media: [{ kind: 'video', url: 'v' }], comments: 2, task: { number: 4 }, shared_at: null });
  });
});
