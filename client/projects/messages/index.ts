// The message kit shared by Discuss, task comments, mentions and direct conversations.
//
// Composer: the box (8000 characters, grows to 160 px, Enter sends, Shift+Enter, Ctrl/Cmd+B, Ctrl/Cmd+U
// when `onFiles` is given, Up and Escape handed to the view). Pass `sources` for "@" suggestions, or
// leave them out (conversations). `banner`, `hints` and `actions` are the view's own lines and buttons.
export { Composer, type ComposerHandle, type ComposerProps } from './Composer.tsx';
export { MESSAGE_MAX, SEND_FAILED, composerKey, wrapBold } from './compose-keys.ts';
export { EmojiPicker } from './EmojiPicker.tsx';
export { EMOJI_GROUPS, emojiByChar, findEmoji, type Emoji, type EmojiGroup } from './emoji.ts';
export { ReactionChips } from './ReactionChips.tsx';
export { MessageBar } from './MessageBar.tsx';
export { ActionMenu } from './ActionMenu.tsx';
export { filterActions, type ActionSections, type MessageAction } from './actions.ts';
export { MessageBody, MessageHead } from './MessageParts.tsx';
export { askedNames, messageMarks, type TaskKey } from './message-marks.ts';
export {
  mayDelete,
  mayEdit,
  messageName,
  parseMessage,
  parseMessages,
  parsePeople,
  parsePerson,
  parseReactions,
  quotedName,
  reacted,
  reactionOn,
  reactionTip,
  type Message,
  type MessageName,
  type Person,
  type Quote,
  type Reaction,
} from './message.ts';
export { NO_SOURCES, askList, insertAt, insertPick, mentionQuery, suggest, type AgentAsk, type AskList, type Candidate, type Sources } from './mentions.ts';
export { agentCandidates, botCandidates, peopleCandidates, sources, taskCandidates } from './mention-sources.ts';
export { besideAnchor, refusal } from './place.ts';
