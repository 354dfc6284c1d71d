// The demo's Canvas: references of every kind in each working project (a video with its transcript,
// a post with pictures, pages and words picked on a page), some filed under tasks, some only their
// sender's, with comments. Events the team saw are woven into each project's past.
import { insertComment, insertReference, type ReferenceRecord } from './canvas.ts';
import type { StoreCore } from './core.ts';
import { weavePastEvents } from './event-log.ts';
import { allProjects } from './projects.ts';
import { keyOf, taskByNumber } from './tasks.ts';
import type { Project } from './types.ts';

const HOUR = 3600_000;
const DAY = 24 * HOUR;

type Cast = Record<'robin' | 'maya' | 'tomas' | 'priya' | 'jonas', string>;

interface SeedRef extends Partial<ReferenceRecord> {
  id: string;
  kind: ReferenceRecord['kind'];
  url: string;
  title: string;
  by: keyof Cast;
  ago: number;
  /** Already told in the project's log by an older seed. */
  logged?: boolean;
  shared?: boolean;
  comments?: [keyof Cast, string, number][];
}

const TRANSCRIPT = `Largest Contentful Paint is the moment the biggest thing above the fold finishes drawing.
On product pages that is almost always the hero image.

First, size it for the screen: send a 600-pixel picture to a phone, not the 2400-pixel original.
Second, tell the browser early: a preload hint for the hero, and never lazy-load it.
Third, fonts: with font-display swap the words show at once in a fallback font.

In the demo shop these three took the page from 4.6 seconds to 1.9 on a mid-range phone.`;

const STOREFRONT: SeedRef[] = [
  {
    id: 'r_lcp', kind: 'page', url: 'https://web.dev/articles/optimize-lcp', title: 'Largest Contentful Paint on product pages', site: 'web.dev',
    by: 'jonas', ago: 4 * DAY, logged: true, task_number: 10,
    body: 'Largest Contentful Paint (LCP) reports the render time of the largest image or text block visible in the viewport.\n\nA good LCP is 2.5 seconds or less. Most slow pages wait on one large hero image that is discovered late, loaded at full size, or blocked by fonts and scripts.\n\nFix the discovery first: put the image in the HTML, add a preload hint, and never lazy-load what is above the fold.',
    note: 'Our product hero is the LCP element on every phone we tried. Sizes and preload first.',
    comments: [['tomas', 'The gallery change made this worse on Safari; worth a look before we ship.', 3 * DAY], ['priya', 'Agreed. I will check the preload on the gallery task.', 3 * DAY - 2 * HOUR]],
  },
  {
    id: 'r_lcp_video', kind: 'video', url: 'https://www.youtube.com/watch?v=AQqFZ5t8uNc', title: 'Three fixes for a slow hero image', site: 'YouTube',
    by: 'priya', ago: 2 * DAY + 5 * HOUR, task_number: 10, body: TRANSCRIPT, length_seconds: 754, at_seconds: 192, chapter: 'Sizing the hero',
    note: 'Minute three is the part about preload.',
  },
  {
    id: 'r_checkout_post', kind: 'post', url: 'https://x.com/baymard/status/1850000000000000001', title: '', site: 'X',
    author: 'Baymard Institute', author_handle: '@Baymard', author_avatar: null,
    body: '18% of shoppers leave at checkout because it is too long or complicated.\nThe fix is rarely a wizard: fewer fields, address lookup, and payment on the same page.',
    media: [{ kind: 'picture', url: 'https://pbs.twimg.com/media/checkout-fields.png' }, { kind: 'picture', url: 'https://pbs.twimg.com/media/checkout-steps.png' }],
    by: 'maya', ago: 3 * DAY + 2 * HOUR, task_number: 11, note: 'Backs the one-page decision.',
    comments: [['robin', 'Good one. Linking it from the checkout thread too.', 3 * DAY]],
  },
  {
    id: 'r_wallets', kind: 'selection', url: 'https://developer.apple.com/apple-pay/planning/', title: 'Apple Pay: planning your integration', site: 'Apple Developer',
    body: 'Display the Apple Pay button on the product page, in the cart and at checkout, wherever the customer might decide to buy.',
    by: 'robin', ago: 5 * HOUR, task_number: 2, note: '',
  },
  {
    id: 'r_returns', kind: 'page', url: 'https://www.consumer.gov/returns-and-refunds', title: 'Returns of opened food and drink', site: 'consumer.gov',
    body: 'A seller may refuse the return of opened food and drink for hygiene reasons, as long as this is stated clearly before the purchase.',
    by: 'tomas', ago: 26 * HOUR, task_number: 14, note: 'The rule we lean on for opened bags.',
  },
  {
    id: 'r_fonts', kind: 'page', url: 'https://fonts.google.com/knowledge/using_type/the_font_display_property', title: 'The font-display property', site: 'Google Fonts',
    body: '', by: 'priya', ago: 20 * HOUR, note: 'No copy: the page would not let us keep one.',
  },
  {
    id: 'r_private', kind: 'page', url: 'https://www.smashingmagazine.com/2024/04/product-gallery-keyboard/', title: 'Keyboard-friendly product galleries', site: 'Smashing Magazine',
    body: 'Arrow keys move between pictures; Escape closes the large view; focus returns to the thumbnail that opened it.',
    by: 'robin', ago: 2 * HOUR, shared: false, note: 'For the gallery task, once I have read it.',
  },
];

const BILLING: SeedRef[] = [
  {
    id: 'r_vat_oss', kind: 'page', url: 'https://vat-one-stop-shop.ec.europa.eu/one-stop-shop_en', title: 'VAT One Stop Shop', site: 'European Commission',
    body: 'The One Stop Shop lets businesses selling goods and services to consumers in other EU countries register for VAT in one country and declare it there for all their sales.',
    by: 'tomas', ago: 2 * DAY, task_number: 5, note: 'Wholesale invoices across borders: is this us?',
    comments: [['maya', 'Only for consumer sales. Wholesale is reverse charge.', 2 * DAY - 3 * HOUR]],
  },
  {
    id: 'r_stripe_talk', kind: 'video', url: 'https://www.youtube.com/watch?v=ZV3u8iOyvKQ', title: 'Idempotent webhooks in payment systems', site: 'YouTube',
    body: 'Every webhook can arrive twice. Keep the event id, answer 200 for one you have seen, and do the work once.\nRetries back off: one minute, five, thirty, then a person looks.', length_seconds: 1310, at_seconds: 0, chapter: null,
    by: 'maya', ago: 3 * DAY, task_number: 6, note: '',
  },
  {
    id: 'r_ledger_post', kind: 'post', url: 'https://mastodon.social/@patio11/111000000000000000', title: '', site: 'Mastodon', author: null, author_handle: null, author_avatar: null,
    body: 'Double-entry is not an accounting fetish. It is the cheapest audit log you will ever build.',
    media: [{ kind: 'picture', url: 'https://files.mastodon.social/media/ledger.png' }],
    by: 'tomas', ago: 6 * DAY, note: '',
  },
  {
    id: 'r_cents', kind: 'selection', url: 'https://martinfowler.com/eaaCatalog/money.html', title: 'Money', site: 'martinfowler.com',
    body: 'Represents a monetary value: an amount in the smallest unit of its currency, with the currency beside it.',
    by: 'maya', ago: 19 * DAY, note: 'Why amounts are cents.',
  },
];

const PARTNER_APP: SeedRef[] = [
  {
    id: 'r_reorder', kind: 'page', url: 'https://m3.material.io/foundations/interaction/states', title: 'Interaction states', site: 'Material Design 3',
    body: 'States show the status of a component or element: enabled, disabled, hovered, focused, pressed, dragged.', by: 'priya', ago: 8 * DAY, task_number: 1, note: '',
  },
  {
    id: 'r_delivery_video', kind: 'video', url: 'https://vimeo.com/812345678', title: 'Tracking a delivery, end to end', site: 'Vimeo',
    body: '', media: [{ kind: 'picture', url: 'https://i.vimeocdn.com/video/812345678.jpg' }], length_seconds: 421, at_seconds: null, chapter: null,
    by: 'robin', ago: 7 * DAY, note: 'What partners asked for at the tasting day.',
  },
];

const WHOLESALE: SeedRef[] = [
  {
    id: 'r_wholesale_terms', kind: 'page', url: 'https://northwind.example/wholesale/terms-2026', title: 'Wholesale terms, 2026', site: 'northwind.example',
    body: 'Orders of 20 kg or more ship free. Invoices are due in 30 days. Prices follow the ledger.', by: 'maya', ago: 10 * DAY, logged: true, note: '',
  },
];

export function seedCanvas(store: StoreCore, cast: Cast, workspaceId: string): void {
  const now = store.nowMs();
  const ago = (ms: number) => new Date(now - ms).toISOString();
  const byKey = (key: string) => allProjects(store).find((p) => p.workspace_id === workspaceId && p.key === key);
  const plan: [string, SeedRef[]][] = [['STO', STOREFRONT], ['BIL', BILLING], ['RPA', PARTNER_APP], ['WP', WHOLESALE]];
  for (const [key, refs] of plan) {
    const project = byKey(key);
    if (project) seedProject(store, project, refs, cast, ago);
  }
}

function seedProject(store: StoreCore, project: Project, refs: SeedRef[], cast: Cast, ago: (ms: number) => string): void {
  const told: { kind: string; actorId: string | null; payload: Record<string, unknown>; at: string }[] = [];
  for (const s of refs) {
    const task = s.task_number !== undefined && s.task_number !== null && taskByNumber(store, project.id, s.task_number) ? s.task_number : null;
    const shared = s.shared !== false;
    const r: ReferenceRecord = {
      id: s.id,
      project_id: project.id,
      kind: s.kind,
      url: s.url,
      title: s.title,
      site: s.site ?? '',
      author: s.author ?? null,
      author_handle: s.author_handle ?? null,
      author_avatar: s.author_avatar ?? null,
      body: s.body ?? '',
      note: s.note ?? '',
      media: s.media ?? [],
      length_seconds: s.length_seconds ?? null,
      at_seconds: s.at_seconds ?? null,
      chapter: s.chapter ?? null,
      sent_by_id: cast[s.by],
      added_on_canvas: s.kind === 'page' && s.id !== 'r_lcp',
      shared_at: shared ? ago(s.ago - 10 * 60_000) : null,
      task_number: task,
      created_at: ago(s.ago),
    };
    insertReference(store, r);
    const title = r.title || (r.body.split('\n')[0] ?? '');
    if (shared && !s.logged) told.push({ kind: 'reference.shared', actorId: r.sent_by_id, payload: { reference_id: r.id, title, added: r.added_on_canvas, task_key: null }, at: r.shared_at! });
    if (shared && task !== null) {
      told.push({ kind: 'reference.filed', actorId: r.sent_by_id, payload: { reference_id: r.id, title, task_key: keyOf(project, task), task_number: task }, at: ago(s.ago - 20 * 60_000) });
    }
    (s.comments ?? []).forEach(([who, body, when], i) => {
      insertComment(store, { id: `${r.id}_c${i + 1}`, reference_id: r.id, author_id: cast[who], body, created_at: ago(when) });
      if (shared) told.push({ kind: 'reference.commented', actorId: cast[who], payload: { reference_id: r.id, title, comment: body, comment_id: `${r.id}_c${i + 1}` }, at: ago(when) });
    });
  }
  weavePastEvents(store, project.id, told);
}
