// The emoji set for reactions: named groups, each emoji with a name and a short code.

export interface Emoji {
  char: string;
  name: string;
  code: string;
}

export interface EmojiGroup {
  name: string;
  emoji: readonly Emoji[];
}

const e = (char: string, name: string, code: string): Emoji => ({ char, name, code });

export const EMOJI_GROUPS: readonly EmojiGroup[] = [
  {
    name: 'Often used',
    emoji: [
      e('👍', 'Thumbs up', '+1'),
      e('✅', 'Done', 'white_check_mark'),
      e('🎉', 'Party', 'tada'),
      e('👀', 'Looking', 'eyes'),
      e('❤️', 'Heart', 'heart'),
      e('🙏', 'Thank you', 'pray'),
      e('😄', 'Smile', 'smile'),
      e('🚀', 'Rocket', 'rocket'),
      e('🔥', 'Fire', 'fire'),
    ],
  },
  {
    name: 'Smileys and people',
    emoji: [
      e('😀', 'Grin', 'grinning'),
      e('😂', 'Tears of joy', 'joy'),
      e('🙂', 'Slight smile', 'slightly_smiling_face'),
      e('😉', 'Wink', 'wink'),
      e('😍', 'Heart eyes', 'heart_eyes'),
      e('🤔', 'Thinking', 'thinking'),
      e('😅', 'Sweat smile', 'sweat_smile'),
      e('😬', 'Grimace', 'grimacing'),
      e('😮', 'Surprised', 'open_mouth'),
      e('😢', 'Sad', 'cry'),
      e('😴', 'Sleepy', 'sleeping'),
      e('🤯', 'Mind blown', 'exploding_head'),
      e('🥳', 'Celebrating', 'partying_face'),
      e('😎', 'Cool', 'sunglasses'),
      e('🙃', 'Upside down', 'upside_down_face'),
      e('👋', 'Wave', 'wave'),
      e('👏', 'Clap', 'clap'),
      e('🙌', 'Raised hands', 'raised_hands'),
      e('👎', 'Thumbs down', '-1'),
      e('💪', 'Strong', 'muscle'),
      e('🤝', 'Handshake', 'handshake'),
      e('👌', 'OK', 'ok_hand'),
      e('✌️', 'Victory', 'v'),
      e('🤞', 'Fingers crossed', 'crossed_fingers'),
    ],
  },
  {
    name: 'Nature',
    emoji: [
      e('🌱', 'Seedling', 'seedling'),
      e('🌵', 'Cactus', 'cactus'),
      e('🌈', 'Rainbow', 'rainbow'),
      e('☀️', 'Sun', 'sunny'),
      e('🌧️', 'Rain', 'cloud_with_rain'),
      e('⚡', 'Lightning', 'zap'),
      e('❄️', 'Snowflake', 'snowflake'),
      e('🐛', 'Bug', 'bug'),
      e('🐢', 'Turtle', 'turtle'),
      e('🦄', 'Unicorn', 'unicorn'),
    ],
  },
  {
    name: 'Things',
    emoji: [
      e('☕', 'Coffee', 'coffee'),
      e('🍕', 'Pizza', 'pizza'),
      e('🎯', 'Bullseye', 'dart'),
      e('💡', 'Idea', 'bulb'),
      e('🔧', 'Wrench', 'wrench'),
      e('🔨', 'Hammer', 'hammer'),
      e('📌', 'Pin', 'pushpin'),
      e('📎', 'Paperclip', 'paperclip'),
      e('📝', 'Memo', 'memo'),
      e('📦', 'Package', 'package'),
      e('🔒', 'Lock', 'lock'),
      e('🔑', 'Key', 'key'),
      e('⏰', 'Alarm clock', 'alarm_clock'),
      e('🏁', 'Finish flag', 'checkered_flag'),
    ],
  },
  {
    name: 'Symbols',
    emoji: [
      e('❌', 'Cross', 'x'),
      e('⚠️', 'Warning', 'warning'),
      e('❓', 'Question', 'question'),
      e('❗', 'Exclamation', 'exclamation'),
      e('💯', 'Hundred', '100'),
      e('➕', 'Plus', 'heavy_plus_sign'),
      e('➖', 'Minus', 'heavy_minus_sign'),
      e('⭐', 'Star', 'star'),
      e('💬', 'Speech bubble', 'speech_balloon'),
      e('🆗', 'OK button', 'ok'),
    ],
  },
];

/** The groups with only the emoji whose name or short code holds the query (a leading ":" ignored). */
export function findEmoji(query: string, groups: readonly EmojiGroup[] = EMOJI_GROUPS): EmojiGroup[] {
  const q = query.trim().replace(/^:/, '').replace(/:$/, '').toLowerCase();
  if (!q) return groups.map((g) => ({ name: g.name, emoji: [...g.emoji] }));
  return groups
    .map((g) => ({ name: g.name, emoji: g.emoji.filter((m) => m.name.toLowerCase().includes(q) || m.code.toLowerCase().includes(q)) }))
    .filter((g) => g.emoji.length > 0);
}

/** The name of an emoji as the set gives it, for tips; the character itself when unknown. */
export function emojiByChar(char: string): Emoji | null {
  for (const g of EMOJI_GROUPS) for (const m of g.emoji) if (m.char === char) return m;
  return null;
}
