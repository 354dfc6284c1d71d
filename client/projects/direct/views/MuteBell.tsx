// The bell: mute a conversation for an hour, until tomorrow at eight, or until turned back on.
import { Bell, BellOff, Check } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../../core/api/catalogue.ts';
import { firstName } from '../../../core/format/index.ts';
import { notice } from '../../../core/ui/notice.ts';
import { Popover } from '../../../core/ui/Popover.tsx';
import { besideAnchor } from '../../messages/index.ts';
import { isMutedNow, type Mute } from '../model/conversation-list.ts';
import { muteBody, muteChoice, muteTip, type MuteChoice } from '../model/words.ts';

const CHOICES: [MuteChoice, string][] = [
  ['off', 'Count every message'],
  ['hour', 'Mute for an hour'],
  ['tomorrow', 'Mute until tomorrow'],
  ['always', 'Mute until I turn it back on'],
];

interface Props {
  conversationId: string | null;
  name: string;
  muted: Mute | null;
  now: number;
  onChanged(): void;
}

export function MuteBell({ conversationId, name, muted, now, onChanged }: Props) {
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const on = isMutedNow(muted, now);
  const current = muteChoice(muted, now);
  const tip = muteTip(muted, now);
  const pick = (choice: MuteChoice) => {
    setAnchor(null);
    if (!conversationId) return;
    api.muteDirect(conversationId, muteBody(choice, Date.now())).then(onChanged, () => notice({ tone: 'red', title: 'That did not go through' }));
  };
  const first = firstName(name);
  return (
    <>
      <button type="button" className={on ? 'icon-btn on' : 'icon-btn'} title={tip} aria-label={tip} aria-haspopup="menu" onClick={(e) => setAnchor(e.currentTarget)}>
        {on ? <BellOff size={16} aria-hidden /> : <Bell size={16} aria-hidden />}
      </button>
      {anchor && (
        <Popover label={`${first}'s messages`} kind="dm-mute" style={besideAnchor(anchor, 280, 240)} onClose={() => setAnchor(null)} focusSelf>
          <div className="dm-mute-head">{`${first}'s messages`}</div>
          <div role="menu">
            {CHOICES.map(([choice, label]) => (
              <button key={choice} type="button" role="menuitemradio" aria-checked={current === choice} className="dm-mute-item" onClick={() => pick(choice)}>
                <span className="dm-mute-check">{current === choice && <Check size={13} aria-hidden />}</span>
                {label}
              </button>
            ))}
          </div>
          <p className="dm-mute-note muted">{`Muted, ${first}'s messages still arrive, but the conversation is not bold and has no count in the sidebar. Notices outside the app are not built yet.`}</p>
        </Popover>
      )}
    </>
  );
}
