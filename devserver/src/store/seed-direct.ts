// The demo's direct conversations: Robin and Maya talk about checkout (with a picture and a task card,
// two of Maya's messages unread), Robin and Tomás about product pages (one unread, muted for an hour),
// and Priya writes to Robin for the first time.
import { deflateSync, crc32 } from 'node:zlib';
import { openConversationWith, readUpTo, setMute, type ConversationRecord } from './conversations.ts';
import type { StoreCore } from './core.ts';
import { madeFrom, sendDirect, uploadDirect } from './direct-messages.ts';
import { allSessions, recordOf } from './sessions.ts';
import { projectTasks } from './tasks-state.ts';
import type { Project } from './types.ts';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** A small PNG: a sky-to-sea gradient with a bar chart, so the picture viewer has something to show. */
export function demoPicture(width = 240, height = 150): Uint8Array {
  const rows: number[] = [];
  const bars = [0.35, 0.55, 0.4, 0.8, 0.65, 0.9];
  for (let y = 0; y < height; y++) {
    rows.push(0);
    for (let x = 0; x < width; x++) {
      const bar = Math.floor((x / width) * bars.length);
      const inBar = x % (width / bars.length) > 8 && y > height * (1 - bars[bar] * 0.85);
      const t = y / height;
      if (inBar) rows.push(240, 169 - bar * 12, 75, 255);
      else rows.push(Math.round(40 + 30 * t), Math.round(70 + 60 * t), Math.round(140 + 60 * t), 255);
    }
  }
  const chunk = (type: string, data: Buffer) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, sum]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  return new Uint8Array(
    Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      chunk('IHDR', ihdr),
      chunk('IDAT', deflateSync(Buffer.from(rows))),
      chunk('IEND', Buffer.alloc(0)),
    ]),
  );
}

interface Cast {
  robin: string;
  maya: string;
  tomas: string;
  priya: string;
}

export function seedDirect(store: StoreCore, workspaceId: string, cast: Cast, storefront: Project): void {
  const now = store.nowMs();
  const at = (ago: number) => new Date(now - ago).toISOString();
  const say = (c: ConversationRecord, who: string, body: string, ago: number, extra: { files?: string[]; reply_to?: string | null } = {}) =>
    sendDirect(store, who, c, { body, reply_to: extra.reply_to ?? null, cards: [], files: extra.files ?? [] }, at(ago));

  const maya = openConversationWith(store, workspaceId, cast.robin, cast.maya);
  say(maya, cast.maya, 'Morning! Did you see the checkout numbers from Friday?', DAY + 3 * HOUR);
  say(maya, cast.robin, 'Not yet, send them over?', DAY + 2 * HOUR + 50 * MINUTE);
  const chart = uploadDirect(store, cast.maya, maya, 'checkout-drop-off.png', 'image/png', demoPicture());
  const pic = say(maya, cast.maya, 'Here, drop-off by step. **Payment** is where we lose people.', DAY + 2 * HOUR + 46 * MINUTE, { files: [chart.id] });
  say(maya, cast.maya, 'Most of it is on phones.', DAY + 2 * HOUR + 45 * MINUTE);
  const ask = say(maya, cast.robin, 'That matches what support hears. Could the new payment buttons help?', DAY + 2 * HOUR + 20 * MINUTE, { reply_to: pic.id });
  const wallets = projectTasks(store, storefront.id).find((t) => t.number === 2);
  if (wallets) madeFrom(store, cast.robin, maya, ask.id, 'task', wallets.id);
  say(maya, cast.maya, 'I think so. Let us look at it together after stand-up.', 40 * MINUTE);
  say(maya, cast.maya, 'Also: the sandbox keys for the payment provider are in the Staging secrets now.', 35 * MINUTE);
  readUpTo(store, maya, cast.robin, ask.seq);

  const tomas = openConversationWith(store, workspaceId, cast.robin, cast.tomas);
  say(tomas, cast.robin, 'How are the product pages doing on phones?', 3 * HOUR);
  const session = allSessions(store).map(recordOf).find((r) => r.owner.id === cast.tomas && r.project_id === storefront.id);
  const reply = say(tomas, cast.tomas, 'Better: hero images are sized now. Fonts next.', 2 * HOUR + 40 * MINUTE);
  if (session) sendDirect(store, cast.tomas, tomas, { body: 'My session on it, if you want to follow:', reply_to: null, cards: [{ kind: 'session', id: session.id }], files: [] }, at(2 * HOUR + 39 * MINUTE));
  say(tomas, cast.tomas, 'Lighthouse says 74 on a mid-range phone.', 20 * MINUTE);
  readUpTo(store, tomas, cast.robin, reply.seq + (session ? 1 : 0));
  setMute(store, tomas, cast.robin, { until: at(-HOUR) });

  const priya = openConversationWith(store, workspaceId, cast.robin, cast.priya);
  say(priya, cast.priya, 'Hi Robin, could you add me to **Storefront**? I would like to help with the payment pages.', 15 * MINUTE);
}
