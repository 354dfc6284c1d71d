// The composer's Model and Mode menus: a search box, the choices with their descriptions and a
// check at the current one, and for Model the agent's other options (lists and switches).
import { useState } from 'react';
import { Check } from 'lucide-react';
import { Popover } from '../../../core/ui/Popover.tsx';
import type { AgentOption } from '../../sessions/fold/index.ts';
import { noMatchText, optionNoun } from '../rules/index.ts';

interface Props {
  at: DOMRect;
  kind: 'model' | 'mode';
  option: AgentOption | null;
  extras: AgentOption[];
  onPick: (option: AgentOption, value: string) => void;
  onClose: () => void;
}

const matches = (query: string, ...texts: string[]) => {
  const q = query.trim().toLowerCase();
  return q === '' || texts.some((t) => t.toLowerCase().includes(q));
};

export function SettingsMenu({ at, kind, option, extras, onPick, onClose }: Props) {
  const [query, setQuery] = useState('');
  const choices = option ? option.choices.filter((c) => matches(query, c.name, c.description)) : [];
  const others = kind === 'model' ? extras.filter((o) => o.category !== 'model' && o !== option) : [];
  const pick = (o: AgentOption, value: string) => {
    onPick(o, value);
    onClose();
  };
  return (
    <Popover kind="settings-menu" label={kind === 'model' ? 'Model' : 'Mode'} style={{ bottom: window.innerHeight - at.top + 6, left: Math.max(8, Math.min(at.left, window.innerWidth - 320)) }} onClose={onClose}>
      <input
        className="inp sm"
        autoFocus
        placeholder={kind === 'model' ? 'Find a model' : 'Find a mode'}
        aria-label={kind === 'model' ? 'Find a model' : 'Find a mode'}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && option && choices[0]) pick(option, choices[0].value);
        }}
      />
      {option && kind === 'mode' && <div className="menu-head">{option.description || option.name}</div>}
      {option && choices.length === 0 && <p className="box-pop-note">{noMatchText(kind, query)}</p>}
      {option &&
        choices.map((c) => (
          <button key={c.value} type="button" className="menu-item" role="menuitemradio" aria-checked={c.value === option.current} onClick={() => pick(option, c.value)}>
            <span className="menu-label">
              {c.name}
              {c.description && <span className="menu-note">{c.description}</span>}
            </span>
            {c.value === option.current && <Check size={14} aria-hidden />}
          </button>
        ))}
      {others.map((o) => {
        if (o.switch) {
          const on = o.current === 'true';
          return (
            <button key={o.id} type="button" className="menu-item" role="menuitemcheckbox" aria-checked={on} onClick={() => pick(o, on ? 'false' : 'true')}>
              <span className="menu-label">{o.name}</span>
              {on && <Check size={14} aria-hidden />}
            </button>
          );
        }
        const found = o.choices.filter((c) => matches(query, c.name, c.description));
        return (
          <div key={o.id} className="settings-sub">
            <div className="menu-head">{o.name}</div>
            {found.length === 0 && <p className="box-pop-note">{noMatchText(optionNoun(o), query)}</p>}
            {found.map((c) => (
              <button key={c.value} type="button" className="menu-item" role="menuitemradio" aria-checked={c.value === o.current} onClick={() => pick(o, c.value)}>
                <span className="menu-label">
                  {c.name}
                  {c.description && <span className="menu-note">{c.description}</span>}
                </span>
                {c.value === o.current && <Check size={14} aria-hidden />}
              </button>
            ))}
          </div>
        );
      })}
    </Popover>
  );
}
