// What is kept of a page: its title, site name and words. The page's markup is read as text and
// nothing of it is run; scripts, styles and the like are dropped whole.

export interface PageCopy {
  title: string;
  site: string;
  body: string;
}

/** The copy kept is at most this many characters. */
export const COPY_MAX = 200_000;
const WORDS_PER_MINUTE = 200;

const ENTITIES: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: ' ', mdash: '—', ndash: '–', hellip: '…', rsquo: '’', lsquo: '‘', rdquo: '”', ldquo: '“' };

export function decodeEntities(text: string): string {
  return text.replace(/&(#x[0-9a-f]{1,6}|#\d{1,7}|[a-z]{2,8});/gi, (whole, name: string) => {
    if (name[0] === '#') {
      const code = name[1] === 'x' || name[1] === 'X' ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
      return code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff) ? String.fromCodePoint(code) : '';
    }
    return ENTITIES[name.toLowerCase()] ?? whole;
  });
}

const oneLine = (text: string) => decodeEntities(text).replace(/\s+/g, ' ').trim();

function metaContent(html: string, key: string): string {
  for (const tag of html.match(/<meta\b[^>]*>/gi) ?? []) {
    const named = new RegExp(`(?:property|name)\\s*=\\s*["']?${key}["'\\s/>]`, 'i').test(tag);
    if (!named) continue;
    const content = /content\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))/i.exec(tag);
    if (content) return oneLine(content[1] ?? content[2] ?? content[3] ?? '');
  }
  return '';
}

const BLOCK = /<\/?(?:p|div|br|li|ul|ol|h[1-6]|tr|table|section|article|header|footer|blockquote|pre|hr)\b[^>]*>/gi;

/** The words of an HTML page, paragraphs kept as blank lines. */
export function htmlToText(html: string): string {
  const text = html
    .replace(/<!--[\s\S]*?-->/g, ' ')
    .replace(/<(script|style|noscript|template|svg|iframe|object|head)\b[\s\S]*?<\/\1\s*>/gi, ' ')
    .replace(BLOCK, '\n')
    .replace(/<[^>]*>/g, ' ');
  return decodeEntities(text)
    .split('\n')
    .map((line) => line.replace(/[ \t\f\v\r\u00a0]+/g, ' ').trim())
    .join('\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/** The copy of a page from what it answered: HTML pages by their markup, plain text as it is. */
export function copyOf(content: string, contentType: string, url: URL): PageCopy {
  const siteFallback = url.hostname.replace(/^www\./, '');
  if (!/html/i.test(contentType)) {
    return { title: '', site: siteFallback, body: content.trim().slice(0, COPY_MAX) };
  }
  const titleTag = /<title\b[^>]*>([\s\S]*?)<\/title\s*>/i.exec(content);
  const title = metaContent(content, 'og:title') || (titleTag ? oneLine(titleTag[1]) : '');
  const site = metaContent(content, 'og:site_name') || siteFallback;
  return { title: title.slice(0, 300), site: site.slice(0, 120), body: htmlToText(content).slice(0, COPY_MAX) };
}

/** Reading minutes at 200 words a minute, rounded; 0 for a page with almost no words. */
export function readingMinutes(body: string): number {
  const words = body.split(/\s+/).filter(Boolean).length;
  return Math.round(words / WORDS_PER_MINUTE);
}
