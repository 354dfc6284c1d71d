// What the Canvas says of a reference: titles, kind words, the lines under cards and rows, the
// panel's line, and the activity sentences. Pure, so every rule is a table in its test.
import { firstName } from '../../../core/format/people.ts';
import type { ActivityItem, PersonRef, Reference, ReferenceKind } from './reference.ts';

export const KIND_WORDS: Record<ReferenceKind, { noun: string; name: string }> = {
  post: { noun: 'a post', name: 'Post' },
  video: { noun: 'a video', name: 'Video' },
  page: { noun: 'a page', name: 'Page' },
  selection: { noun: 'a part of a page', name: 'Part of a page' },
};

/** A line cut to 69 characters with "…" when it runs beyond 70. */
export function cut70(line: string): string {
  return line.length > 70 ? `${line.slice(0, 69)}…` : line;
}

type Titled = Pick<Reference, 'kind' | 'title' | 'body' | 'author' | 'url'>;

/** The title shown for a reference: a post with words is titled by their first line. */
export function displayTitle(r: Titled): string {
  if (r.kind === 'post' && r.body.trim() !== '') {
    const first = r.body.split('\n').find((l) => l.trim() !== '')?.trim() ?? '';
    const line = cut70(first);
    return r.author ? `${r.author}: ${line}` : line;
  }
  return r.title.trim() || bareAddress(r.url);
}

/** The panel's and dialogs' title: "Post by <author>" for a post with an author. */
export function panelTitle(r: Titled): string {
  return r.kind === 'post' && r.author ? `Post by ${r.author}` : displayTitle(r);
}

/** An address without its scheme, a leading "www." and a final slash. */
export function bareAddress(url: string): string {
  return url.replace(/^[a-z][a-z0-9+.-]*:\/\//i, '').replace(/^www\./i, '').replace(/\/$/, '');
}

/** An address without its scheme and a leading "www." (the add dialog's fallback title). */
export function addressTitle(url: string): string {
  return url.trim().replace(/^https?:\/\//i, '').replace(/^www\./i, '');
}

export const senderWord = (p: PersonRef | null, readerId: string | null): string => (p && p.id === readerId ? 'you' : p ? firstName(p.display_name) : 'someone');

export function youTubeId(url: string): string | null {
  try {
    const u = new URL(url);
    const host = u.hostname.toLowerCase();
    if (host !== 'youtube.com' && !host.endsWith('.youtube.com')) return null;
    const id = u.searchParams.get('v');
    return id && /^[\w-]{6,20}$/.test(id) ? id : null;
  } catch {
    return null;
  }
}

export const isYouTube = (url: string): boolean => {
  try {
    const host = new URL(url).hostname.toLowerCase();
    return host === 'youtube.com' || host.endsWith('.youtube.com');
  } catch {
    return false;
  }
};

/** A video's picture: YouTube's medium thumbnail, else the first picture, else the first media item. */
export function videoThumbnail(r: Pick<Reference, 'url' | 'media'>): string | null {
  const id = youTubeId(r.url);
  if (id) return `https://i.ytimg.com/vi/${id}/mqdefault.jpg`;
  return r.media.find((m) => m.kind === 'picture')?.url ?? r.media[0]?.url ?? null;
}

/** m:ss, or h:mm:ss past an hour. */
export function clockLength(seconds: number): string {
  const s = Math.max(0, Math.round(seconds));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const ss = String(s % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${ss}` : `${m}:${ss}`;
}

/** The line under a board card. */
export function cardLine(r: Reference, readerId: string | null): string {
  const sender = senderWord(r.sent_by, readerId);
  const parts: string[] = [];
  if (r.kind === 'video') parts.push(isYouTube(r.url) ? 'YouTube' : r.site || 'Video', r.body ? 'transcript kept' : sender);
  else if (r.kind === 'post') parts.push(`post on ${r.site || 'X'}`, sender);
  else parts.push(r.site || KIND_WORDS[r.kind].name, sender);
  if (r.shared_at === null) parts.push('only you');
  return parts.join(' · ');
}

/** The kind column of the list. */
export function listKindText(r: Reference): string {
  switch (r.kind) {
    case 'page':
      return r.body ? 'Page, a copy kept' : 'Page';
    case 'selection':
      return 'Words picked on a page';
    case 'post':
      return `Post on ${r.site || 'X'}`;
    case 'video':
      return r.body ? 'Video, transcript kept' : 'Video';
  }
}

/** The line under the panel's title. */
export function panelLine(r: Reference, readerId: string | null): string {
  const sender = senderWord(r.sent_by, readerId);
  const how = r.added_on_canvas ? `added by ${sender} on the Canvas` : `sent by ${sender} from the browser`;
  const copy = r.body === '' ? 'no copy was kept' : r.kind === 'video' ? 'the transcript is kept' : 'a copy is kept';
  let line = [bareAddress(r.url), how, copy].filter(Boolean).join(' · ');
  if (r.task) line += ` · filed under ${r.task.key}`;
  if (r.shared_at === null) line += r.sent_by?.id === readerId ? ' · only you see it' : ` · only ${firstName(r.sent_by?.display_name ?? '')} sees it`;
  return line;
}

/** The picture area's words for a page without a picture: the site or "A page", and its first words. */
export function pagePreview(r: Reference): { site: string; text: string } {
  const words = (r.body || r.note).replace(/\s+/g, ' ').trim();
  return { site: r.site || 'A page', text: words.slice(0, 160) };
}

/** The activity line after the actor: what happened to which reference. */
export function activityText(item: Pick<ActivityItem, 'kind' | 'title' | 'added' | 'task_key'>): string {
  const title = item.title || 'a reference';
  switch (item.kind) {
    case 'reference.shared':
      return item.added ? `added ${title} to the Canvas` : `showed ${title} to the team`;
    case 'reference.filed':
      return item.task_key ? `filed ${title} under ${item.task_key}` : `took ${title} out of its task`;
    case 'reference.commented':
      return `commented on ${title}`;
    default:
      return `deleted ${title}`;
  }
}

export function activityActor(actor: PersonRef | null, readerId: string | null): string {
  if (!actor) return 'Someone';
  return actor.id === readerId ? 'You' : firstName(actor.display_name) || 'Someone';
}

/** The "No copy: …" line of the add dialog: the reason with its first letter lower-cased and its final stop removed. */
export function noCopyLine(reason: string): string {
  const r = reason.trim().replace(/\.$/, '');
  return `No copy: ${r.charAt(0).toLowerCase()}${r.slice(1)}. The link is kept.`;
}

/** Whether typed text looks like a page's address: an optional HTTP(S) scheme, then a host with a dot and two characters after it. */
export function looksLikeAddress(text: string): boolean {
  const t = text.trim();
  if (t === '' || /\s/.test(t)) return false;
  const rest = t.replace(/^https?:\/\//i, '');
  // Another scheme ("mailto:", "javascript:") is not a page; "host:8080" is.
  if (/^[a-z][a-z0-9+.-]*:(?!\d)/i.test(rest)) return false;
  return /\..{2,}/.test(rest.split(/[/?#]/)[0]);
}

/** Whether pasted text is a single web address (HTTP or HTTPS). */
export function isSingleWebAddress(text: string): boolean {
  const t = text.trim();
  if (!/^https?:\/\/\S+$/i.test(t)) return false;
  try {
    const u = new URL(t);
    return (u.protocol === 'http:' || u.protocol === 'https:') && u.hostname !== '';
  } catch {
    return false;
  }
}
