// The conversation's own menu: About, its files and pictures, marking it unread, and its link.
import { Menu } from '../../../core/ui/Menu.tsx';
import { notice } from '../../../core/ui/notice.ts';
import { conversationLink } from '../model/links.ts';
import { refusal } from '../model/refusal.ts';
import { copy } from './copy.ts';

interface Props {
  anchor: HTMLElement;
  conversationId: string | null;
  slug: string;
  projectKey: string;
  fileCount: number;
  aboutHidden: boolean;
  onAbout: (hidden: boolean) => void;
  markUnread: () => Promise<void>;
  onClose: () => void;
}

export function ConversationMenu({ anchor, conversationId: id, slug, projectKey, fileCount, aboutHidden, onAbout, markUnread, onClose }: Props) {
  return (
    <Menu
      anchor={anchor}
      label="Conversation"
      onClose={onClose}
      entries={[
        { label: aboutHidden ? 'Show About' : 'Hide About', run: () => onAbout(!aboutHidden) },
        {
          label: 'Files and pictures',
          note: String(fileCount),
          run: () => {
            onAbout(false);
            requestAnimationFrame(() => document.getElementById('dm-came-out')?.scrollIntoView({ block: 'start' }));
          },
        },
        {
          label: 'Mark as unread',
          run: () => void markUnread().catch((e: unknown) => notice({ tone: 'red', title: refusal(e, 'That did not go through.') })),
        },
        {
          label: 'Copy link',
          run: () => id && void copy(`${location.origin}${conversationLink(slug, projectKey, id)}`, 'Copied', 'A link to this conversation is on the clipboard'),
        },
      ]}
    />
  );
}
