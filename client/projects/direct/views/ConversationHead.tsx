// The head of a direct conversation: who it is with and whether they are here, the search, the bell,
// the About toggle and the conversation's menu button.
import { MoreHorizontal, PanelRight, Search } from 'lucide-react';
import type { Mute } from '../model/conversation-list.ts';
import { Face } from './Face.tsx';
import { MuteBell } from './MuteBell.tsx';

interface Props {
  otherName: string;
  presence: boolean | undefined;
  search: string;
  onSearch: (text: string) => void;
  conversationId: string | null;
  muted: Mute | null;
  now: number;
  onMuted: () => void;
  aboutHidden: boolean;
  onAbout: (hidden: boolean) => void;
  onMenu: (anchor: HTMLElement) => void;
}

export function ConversationHead({ otherName, presence, search, onSearch, conversationId, muted, now, onMuted, aboutHidden, onAbout, onMenu }: Props) {
  return (
    <header className="dm-head">
      <Face name={otherName} />
      <div className="dm-head-who">
        <h1>{otherName}</h1>
        <span className={presence ? 'dm-here' : 'muted'}>{presence ? 'here now' : 'away'}</span>
      </div>
      <label className="dm-search">
        <Search size={14} aria-hidden />
        <input
          className="inp"
          type="search"
          placeholder="Search this conversation"
          aria-label="Search this conversation"
          value={search}
          onChange={(e) => onSearch(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Escape') {
              e.preventDefault();
              onSearch('');
            }
          }}
        />
      </label>
      <MuteBell conversationId={conversationId} name={otherName} muted={muted} now={now} onChanged={onMuted} />
      <button type="button" className={aboutHidden ? 'icon-btn' : 'icon-btn on'} title={aboutHidden ? 'Show About' : 'Hide About'} aria-label={aboutHidden ? 'Show About' : 'Hide About'} onClick={() => onAbout(!aboutHidden)}>
        <PanelRight size={16} aria-hidden />
      </button>
      <button type="button" className="icon-btn" aria-label="Conversation menu" onClick={(e) => onMenu(e.currentTarget)}>
        <MoreHorizontal size={16} aria-hidden />
      </button>
    </header>
  );
}
